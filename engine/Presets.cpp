// The 36 factory presets: one preset record per preset, handed to the framework as
// (index, value) pairs.

#include <cstring>
#include <memory>

#include "../ZazuzodOrived.h"

namespace {

// One row of the table: a display name and a full set of parameter positions. The record's fields
// share their names with engine fields, but they hold positions before OnParamChange has quantised
// them. ChaosReverse has 0.230469 for lfo_rate_mult_value, which the hook turns into
// floor(0.460938 + 0.5) = 0 and stores as 0; Reso has 0.679688, which becomes step 1 and is stored
// as 0.5. A number in a row can therefore differ from the engine value it leads to.
struct FactoryPreset {
  const char* name;  // UTF-8
  // Filled by position, so the rows depend on the order in which prog declares its fields: in the
  // first row the fourth value, 0.5, is fModType and the closing true is button_sync. Swapping two
  // float fields in prog would still compile and would silently exchange their values in every
  // preset. A row that lost one float would compile too: its first switch value would slide into
  // lfo_type_value as 0 or 1, the other switches would move up by one, and button_sync would get
  // its default. An extra float is refused, because it would have to narrow into a switch field.
  ZazuzodOrived::prog values;
};

// Fields in record order: f_lfo_amp, f_lfo_rate, f_env_eff, fModType, fdecimator_value,
// lfo_rate_mult_value, filter_amount, fFilterQ, fFilterType, Sensitivity, glitch_value,
// dry_wet_mix_value, volume_value, fglitch_random_silence, foffset, fglitch_offset_wet_value,
// ffilter_type_random_value, lfo_type_value; then button_glitch_dry_set, button_glitch_wet_set,
// button_reverse, glitch_reverse_state, button_sync. Each float is the float nearest the
// decimal written.
const FactoryPreset kFactoryPresets[] = {
    {"-----------------", {0.726563f,   1.0f,       0.351563f, 0.5f,  0.0f,  0.5f,  0.144531f, 0.679688f,
                           0.0f,        0.0585938f, 0.433594f, 0.25f, 0.36f, 0.0f,  0.644531f, 0.875f,
                           0.00666668f, 0.394531f,  false,     false, false, false, true}},
    {"cıvıcıvı",
     {1.0f, 1.0f, 1.0f,   0.0f, 0.817246f, 0.5f, 0.0307467f, 0.712971f, 0.333333f, 0.03f, 0.469225f, 0.47324f,
      0.8f, 0.0f, 0.001f, 0.5f, 0.69796f,  0.0f, false,      true,      false,     false, false}},
    {"LFO Rhytmes Sync", {0.726563f,   1.0f,       0.351563f, 0.5f,  0.001f, 0.5f,  0.000300227f, 0.679688f,
                          0.5f,        0.0585938f, 0.433594f, 0.25f, 0.26f,  0.0f,  0.644531f,    0.875f,
                          0.00666668f, 0.5f,       false,     false, false,  false, true}},
    {"Scr1", {1.0f, 0.125f, 1.0f,   1.0f, 0.24f, 0.0f, 0.374231f, 0.285f, 0.5f,  0.055f, 0.61f, 0.375f,
              0.8f, 0.0f,   0.001f, 0.5f, 0.0f,  0.0f, false,     true,   false, false,  false}},
    {"Funky", {1.0f, 0.125f, 1.0f, 0.5f, 0.68f, 0.0f, 0.095f, 0.635f, 0.0f,  0.055f, 0.7f, 0.35f,
               0.8f, 0.0f,   0.0f, 0.5f, 0.0f,  0.0f, false,  true,   false, false,  false}},
    {"Auvva", {0.425781f,  0.683594f, 1.0f,      0.0125f,  0.231538f, 1.0f,  0.0576923f, 0.966683f,
               0.5f,       0.175781f, 0.320313f, 0.40427f, 0.26f,     0.0f,  0.0898438f, 0.1875f,
               0.0336538f, 0.0f,      false,     false,    false,     false, true}},
    {"Scram", {1.0f, 0.125f, 1.0f, 0.5f, 0.71f, 0.0f, 0.7f, 0.765f, 0.5f,  0.055f, 0.7f, 0.66f,
               0.8f, 0.0f,   0.0f, 0.5f, 0.0f,  0.0f, true, false,  false, false,  false}},
    {"Kwav", {0.405f, 0.125f, 1.0f,   0.5f, 0.24f, 0.0f, 0.181618f, 0.285f, 0.5f,  0.055f, 0.61f, 0.375f,
              0.8f,   0.0f,   0.001f, 0.5f, 0.0f,  0.0f, false,     false,  false, false,  true}},
    {"LFO Rhytmes", {0.726563f,   1.0f,       0.351563f, 0.5f,      0.318328f, 0.5f,  0.00197191f, 0.679688f,
                     0.5f,        0.0585938f, 0.433594f, 0.178707f, 0.36f,     0.0f,  0.644531f,   0.46875f,
                     0.00666668f, 0.5f,       false,     false,     false,     false, false}},
    {"LFOla", {1.0f, 0.695f, 1.0f, 0.0f, 0.215f, 0.0f, 0.14f, 0.525f, 0.0f,  0.055f, 0.67f, 0.405f,
               0.8f, 0.0f,   0.0f, 0.5f, 0.0f,   0.0f, true,  false,  false, false,  false}},
    {"Woaww", {0.5f, 0.515f, 0.94f,  0.0f, 1.0f, 0.0f, 0.197885f, 0.515f, 0.0f,  0.381202f, 0.001f, 0.18351f,
               0.6f, 0.0f,   0.001f, 0.5f, 0.0f, 0.0f, false,     false,  false, false,     false}},
    {"Distorted", {1.0f, 1.0f, 1.0f,   0.0f, 0.1f, 0.5f, 0.065f, 0.25f, 0.5f,  0.28f, 0.001f, 0.001f,
                   0.5f, 0.0f, 0.001f, 0.5f, 0.0f, 0.0f, false,  false, false, false, false}},
    {"Distorted2", {1.0f, 1.0f, 1.0f,   0.0f, 0.1f, 0.5f, 0.165f, 0.25f, 0.5f, 0.28f, 0.001f, 0.001f,
                    0.5f, 0.0f, 0.001f, 0.5f, 0.0f, 0.0f, false,  false, true, false, false}},
    {"LFOCrush",
     {0.17f,     0.775f, 0.559731f, 0.0869141f, 0.1f, 0.0f, 0.109713f, 0.295f, 1.0f,  0.045f, 0.001f, 0.001f,
      0.553784f, 0.0f,   0.001f,    0.5f,       0.0f, 0.0f, false,     false,  false, false,  false}},
    {"Plorn", {0.5f, 0.515f, 0.94f, 1.0f, 0.1f, 0.0f, 0.1f,  0.545f, 0.5f,  0.14f, 0.0f, 0.0f,
               0.8f, 0.0f,   0.0f,  0.5f, 0.0f, 0.0f, false, false,  false, false, false}},
    {"viril",
     {1.0f, 1.0f, 1.0f,   1.0f, 0.817246f, 0.5f, 0.0307467f, 0.712971f, 0.0f,  0.03f, 0.469225f, 0.47324f,
      0.8f, 0.0f, 0.001f, 0.5f, 0.0f,      0.0f, false,      true,      false, false, false}},
    {"Bloody", {1.0f, 1.0f, 1.0f,   0.597168f, 1.0f, 1.0f, 0.7f,  0.3f,  1.0f,  0.001f, 0.001f, 0.001f,
                0.8f, 0.0f, 0.001f, 0.5f,      0.0f, 0.0f, false, false, false, false,  false}},
    {"Crush", {1.0f, 1.0f, 1.0f,   1.0f, 0.2042f,   0.5f, 0.02f, 0.01f, 0.666667f, 0.23f, 0.001f, 0.001f,
               0.3f, 0.0f, 0.001f, 0.5f, 0.673528f, 0.0f, false, false, false,     false, false}},
    {"Drastic", {0.646872f,    0.272044f, 0.156587f, 0.274561f, 0.1f,      0.5f,     0.00788762f, 0.5f,
                 0.0f,         0.765518f, 0.754002f, 0.59723f,  0.792197f, 0.27272f, 0.1f,        0.09375f,
                 0.000803786f, 0.5f,      false,     false,     false,     true,     false}},
    {"Stnth", {1.0f, 1.0f, 1.0f, 1.0f, 0.97f, 0.5f, 0.05f, 0.63f, 0.5f,  0.625f, 0.0f, 0.0f,
               0.8f, 0.0f, 0.0f, 0.5f, 0.0f,  0.0f, false, false, false, false,  false}},
    {"Sweep", {0.25f, 1.0f, 0.035f, 0.5f, 1.0f, 0.0f, 0.55f, 0.63f, 0.5f,  0.625f, 0.0f, 0.0f,
               0.8f,  0.0f, 0.0f,   0.5f, 0.0f, 0.0f, false, false, false, false,  false}},
    {"Junglize", {0.135f, 1.0f, 0.001f, 0.5f, 0.16f, 0.0f, 0.408654f, 0.87f, 0.0f,  0.106663f, 0.001f, 0.001f,
                  0.3f,   0.0f, 0.001f, 0.5f, 0.0f,  0.0f, false,     false, false, false,     true}},
    {"ChaosReverse",
     {0.886719f, 0.558594f,   0.832031f, 0.816406f, 0.398438f, 0.230469f, 0.433594f, 0.425781f,
      0.333333f, 0.00390625f, 0.574219f, 0.65625f,  0.5f,      0.0f,      0.234375f, 0.28125f,
      0.308594f, 0.230469f,   true,      false,     false,     true,      false}},
    {"Repeater", {1.0f, 0.62f, 1.0f, 1.0f,     0.755f, 0.0f, 0.72f, 0.105f, 1.0f,  0.055f, 0.566667f, 0.36f,
                  1.0f, 0.0f,  0.0f, 0.53125f, 0.0f,   0.0f, false, true,   false, false,  false}},
    {"Jazzy Attacks",
     {0.199219f, 0.488281f,  0.105469f, 0.0489744f, 0.807547f, 0.5f,      0.213097f, 0.220549f,
      0.0f,      0.0351563f, 0.613333f, 0.17f,      1.0f,      0.164701f, 0.554688f, 0.9375f,
      0.5f,      0.0f,       true,      false,      false,     false,     true}},
    {"RAve", {0.494219f, 0.3025f,    0.590469f, 0.0f,      1.0f,  0.5f, 0.183168f, 0.420787f,
              0.333333f, 0.0351563f, 0.729166f, 0.471309f, 1.0f,  0.0f, 0.554688f, 0.5625f,
              0.5f,      0.5f,       false,     true,      false, true, true}},
    {"Lost", {0.566406f, 0.386719f, 0.246094f, 0.402344f, 1.0f,  1.0f,      0.2928f,   0.168607f,
              0.666667f, 0.449219f, 0.649461f, 0.346719f, 1.0f,  0.367375f, 0.953125f, 0.53125f,
              0.375f,    1.0f,      true,      false,     false, true,      true}},
    {"MiniMaximize", {0.351563f,  0.421875f,  0.386719f, 0.902344f, 0.304688f, 0.5f,  0.145883f, 0.410156f,
                      0.5f,       0.0742188f, 0.786456f, 0.423281f, 1.0f,      0.0f,  0.257813f, 0.5f,
                      0.0116667f, 0.0f,       true,      false,     false,     false, true}},
    {"Orient", {1.0f,      0.757813f, 0.703125f, 0.5f,      0.742188f, 0.0f, 0.196563f, 0.162812f,
                0.0f,      0.757813f, 0.8f,      0.326875f, 0.5f,      0.0f, 0.976563f, 0.53125f,
                0.451667f, 0.0f,      false,     true,      false,     true, true}},
    {"Drops", {1.0f,      0.757813f, 0.528125f, 1.0f,      0.742188f, 0.0f,  0.535f,    0.162812f,
               0.333333f, 0.757813f, 0.301667f, 0.326875f, 1.0f,      0.0f,  0.976563f, 0.59375f,
               0.451667f, 0.0f,      false,     true,      false,     false, true}},
    {"Reso", {0.640625f, 0.535156f, 0.5f,      0.0976563f, 0.496094f, 0.679688f, 0.195313f, 0.871094f,
              0.333333f, 0.800781f, 0.453125f, 0.498125f,  1.0f,      0.0f,      0.203125f, 0.21875f,
              0.980469f, 0.789063f, false,     true,       false,     false,     false}},
    {"Session", {0.640625f, 0.350156f, 0.5f,      0.0976563f, 1.0f,  0.0f,  0.185313f, 0.0f,
                 0.5f,      0.800781f, 0.648333f, 0.0f,       1.0f,  0.0f,  0.203125f, 0.21875f,
                 0.0f,      0.5f,      false,     true,       false, false, false}},
    {"A la Chorus",
     {1.0f,  0.0671875f, 0.167969f, 0.5f,     0.894531f, 0.0f, 0.465f, 0.0f, 0.0f,  0.117188f, 0.195f, 0.455f,
      0.94f, 0.0f,       0.882813f, 0.46875f, 0.0f,      0.0f, false,  true, false, false,     false}},
    {"A la Echo", {1.0f, 0.0671875f, 0.167969f, 0.5f,   0.894531f, 0.0f,  0.355f,    0.645f,
                   0.0f, 0.117188f,  0.195f,    0.375f, 0.94f,     0.0f,  0.882813f, 0.21875f,
                   0.0f, 0.0f,       false,     true,   false,     false, false}},
    {"N-oying", {0.324219f,  0.78125f,  0.792969f, 0.3125f,  0.0195313f, 0.292969f, 0.23f,     0.339844f,
                 0.666667f,  0.199219f, 0.390625f, 0.65625f, 0.36f,      0.0f,      0.660156f, 0.15625f,
                 0.6666667f, 0.773438f, false,     false,    false,      true,      false}},
    {"Whistle", {0.425781f,  0.683594f,  0.15625f,  0.933594f, 0.210938f, 0.976563f, 0.1f,       0.917969f,
                 0.578125f,  0.175781f,  0.320313f, 0.226563f, 0.36f,     0.0f,      0.0898438f, 0.1875f,
                 0.6666667f, 0.0859375f, false,     false,     false,     false,     true}},
};

// The array takes its length from its rows, so adding or removing one stops the build here until
// the number is changed as well. Only the count is checked: rows in another order, or values in
// the wrong place within a row, still pass.
static_assert(sizeof kFactoryPresets / sizeof kFactoryPresets[0] == 36, "one preset per slot");

}  // namespace

// Walks the table once and passes each row on through MakePresetug, which pairs every field with
// its parameter index. The table is const while MakePresetug takes plain pointers, so the record
// and the name are both copied into writable storage first. The indices used there are those
// CreateParams defines, and each value has to suit the type its parameter was given there.
void ZazuzodOrived::CreatePresets() {
  // A single record on the heap serves all the presets and is freed when the function returns. The
  // assignment in the loop overwrites the whole record, so no value carries over from one preset
  // to the next and the initial zeros never reach a preset.
  auto record = std::make_unique<prog>();  // every field 0
  // Bound by reference, so the row itself is not copied here, only its values below. Presets are
  // created in table order, which makes a row's place in the table part of its meaning: moving a
  // row changes the order of creation.
  for (const FactoryPreset& preset : kFactoryPresets) {
    *record = preset.values;
    // A fresh buffer for each row, needed because the name in the table is a const string and
    // cannot be passed as char*.
    char name[256];
    // The limit counts bytes, not letters: the second preset's name has 8 letters but takes 12
    // bytes in UTF-8, since each dotless i takes two. Up to 255 bytes are copied, and after a
    // shorter name the rest of that range is filled with zeros, so no uninitialised bytes are left
    // there. A name over the limit would be cut at a byte, possibly in the middle of a letter.
    std::strncpy(name, preset.name, sizeof name - 1);
    // strncpy writes no terminator when the source has 255 bytes or more, and it never touches the
    // last byte of the buffer. Setting that byte here ends the string whatever the length of the
    // name.
    name[sizeof name - 1] = '\0';
    // The record is only lent: record keeps ownership, and MakePresetug reads the fields into new
    // pairs during the call. That is why the same storage can be overwritten for the next row.
    MakePresetug(name, record.get());
  }
}

// Continuous parameters take doubles (the float widened exactly), switches ints.
void ZazuzodOrived::MakePresetug(char* name, prog* p) {
  using iplug::NamedParam;
  // The count must equal the number of pairs, so a new parameter means changing both, along with
  // prog and every row. The 23 pairs cover each defined parameter except kSave, which has no field
  // in the record. Each pair carries its own index, so the order here need not follow the record
  // or the slots: kGlitchDry comes right after kBeat although its field stands near the end of the
  // record. The casts follow the split in CreateParams, with int for the five made by InitBool and
  // double for the eighteen made by InitDouble. Widening is exact: 0.1f goes in as about
  // 0.1000000015, not as 0.1.
  MakePresetFromNamedParams(name, 23,
                            {NamedParam(kLfoDepth, double(p->f_lfo_amp)),
                             NamedParam(kLfoRate, double(p->f_lfo_rate)),
                             NamedParam(kEnvelope, double(p->f_env_eff)),
                             NamedParam(kFilterModMode, double(p->fModType)),
                             NamedParam(kBitDecimator, double(p->fdecimator_value)),
                             NamedParam(kLfoMulti, double(p->lfo_rate_mult_value)),
                             NamedParam(kFreq, double(p->filter_amount)),
                             NamedParam(kQ, double(p->fFilterQ)),
                             NamedParam(kFilterType, double(p->fFilterType)),
                             NamedParam(kSensitivity, double(p->Sensitivity)),
                             NamedParam(kBeat, double(p->glitch_value)),
                             NamedParam(kGlitchDry, int(p->button_glitch_dry_set)),
                             NamedParam(kGlitchWet, int(p->button_glitch_wet_set)),
                             NamedParam(kDryMix, double(p->dry_wet_mix_value)),
                             NamedParam(kReverse, int(p->button_reverse)),
                             NamedParam(kLfoSync, int(p->button_sync)),
                             NamedParam(kVolume, double(p->volume_value)),
                             NamedParam(kGlitchReverse, int(p->glitch_reverse_state)),
                             NamedParam(kInsertSilence, double(p->fglitch_random_silence)),
                             NamedParam(kLfoOffset, double(p->foffset)),
                             NamedParam(kGlitchOffset, double(p->fglitch_offset_wet_value)),
                             NamedParam(kFilterTypeRandom, double(p->ffilter_type_random_value)),
                             NamedParam(kLfoType, double(p->lfo_type_value))});
}
