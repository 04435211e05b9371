// zazuzod info [--json] [--preset N|NAME] [--state FILE] [--set P=V]... [--save-state FILE]
// The audio unit as a host sees it, after creation (with its queued recall of preset 0),
// then the preset, the state and the parameter sets in that order.

#include <cstdio>
#include <string>

#include "Commands.h"
#include "HostSetup.h"
#include "Options.h"
#include "OutputTarget.h"

namespace {

// Filled by the option callbacks while RunInfo reads the command line and used only after that. An
// empty saveState means no state is written, and "-" means standard output.
struct InfoOptions {
  bool json = false;
  SetupOptions setup;
  std::string saveState;
};

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  // Unsigned on purpose: where plain char is signed, the bytes of a UTF-8 sequence would be
  // negative, pass the < 0x20 test and be escaped as control characters.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// Takes the most significant byte first, so 0x61756678 reads "aufx". The bytes are not checked for
// being printable; Json passes the result through Quoted.
std::string FourCharCode(uint32_t code) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) s += char((code >> shift) & 0xFF);
  return s;
}

// The order of the names is the order of these tests, whatever the bit values are. A bit not
// tested here is left out without notice. The pointers are to string literals, so they outlive the
// vector.
std::vector<const char*> FlagNames(uint32_t flags) {
  std::vector<const char*> names;
  if (flags & au::kParameterFlagIsReadable) names.push_back("readable");
  if (flags & au::kParameterFlagIsWritable) names.push_back("writable");
  if (flags & au::kParameterFlagIsHighResolution) names.push_back("highResolution");
  if (flags & au::kParameterFlagValuesHaveStrings) names.push_back("valuesHaveStrings");
  if (flags & au::kParameterFlagNonRealTime) names.push_back("nonRealTime");
  if (flags & au::kParameterFlagMeta) names.push_back("meta");
  return names;
}

// Every unit other than kBoolean is reported as "generic".
const char* UnitName(au::ParameterUnit unit) {
  return unit == au::ParameterUnit::kBoolean ? "boolean" : "generic";
}

// Writes the brackets and commas only; quoting is up to `text`, which must return a std::string
// for the concatenation to compile. An empty list gives "[]".
template <typename T, typename F>
std::string JoinedList(const std::vector<T>& items, F text) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + text(items[i]);
  return out + "]";
}

// Builds one object by hand, with one parameter or preset on each line. Fractional numbers go
// through NumberText and so keep a decimal point in any locale. The unit should already have its
// setup applied, as the values and the current preset are read here.
std::string Json(au::AudioUnit& unit) {
  const au::ComponentDescription d = unit.componentDescription();
  const au::Size view = unit.preferredViewSize();
  std::string out = "{\"component\": {";
  out += "\"type\": " + Quoted(FourCharCode(d.componentType));
  out += ", \"subtype\": " + Quoted(FourCharCode(d.componentSubType));
  out += ", \"manufacturer\": " + Quoted(FourCharCode(d.componentManufacturer));
  out += ", \"name\": " + Quoted(unit.componentName());
  out += ", \"manufacturerName\": " + Quoted(unit.manufacturerName());
  // The packed integer as it is; Table is the one that splits it into major, minor and patch.
  out += ", \"version\": " + std::to_string(unit.componentVersion());
  out += ", \"inputChannels\": " + std::to_string(unit.inputChannelCount());
  out += ", \"outputChannels\": " + std::to_string(unit.outputChannelCount());
  out += ", \"latency\": " + NumberText(unit.latency());
  // The std::string is needed because the conditional yields a const char*, and two of those
  // cannot be added.
  out += std::string(", \"midiInput\": ") + (unit.hasMIDIInput() ? "true" : "false");
  out += std::string(", \"midiOutput\": ") + (unit.hasMIDIOutput() ? "true" : "false");
  out += ", \"preferredViewSize\": [" + NumberText(view.width) + ", " + NumberText(view.height) + "]},\n";

  out += " \"parameters\": [\n";
  const auto& params = unit.parameterTree().allParameters;
  for (size_t i = 0; i < params.size(); ++i) {
    const au::Parameter& p = *params[i];
    out += "  {\"address\": " + std::to_string(p.address);
    out += ", \"identifier\": " + Quoted(p.identifier);
    out += ", \"name\": " + Quoted(p.name);
    out += ", \"min\": " + NumberText(p.minValue);
    out += ", \"max\": " + NumberText(p.maxValue);
    out += std::string(", \"unit\": \"") + UnitName(p.unit) + "\"";
    out += ", \"flags\": " + JoinedList(FlagNames(p.flags), [](const char* s) { return Quoted(s); });
    out +=
        ", \"valueStrings\": " + JoinedList(p.valueStrings, [](const std::string& s) { return Quoted(s); });
    // The address doubles as the plug-in's parameter index. The number comes from the plug-in
    // itself, while the text beside it comes from the parameter tree.
    out += ", \"value\": " + NumberText(unit.plug().GetParam(int(p.address))->Value());
    out += ", \"text\": " + Quoted(p.stringFromValue(nullptr)) + "}";
    // JSON allows no comma after the last element, so the last one gets a bare newline. The preset
    // list does the same.
    out += i + 1 < params.size() ? ",\n" : "\n";
  }
  out += " ],\n";

  out += " \"presets\": [\n";
  const auto& presets = unit.factoryPresets();
  for (size_t i = 0; i < presets.size(); ++i) {
    out += "  {\"number\": " + std::to_string(presets[i].number) + ", \"name\": " + Quoted(presets[i].name) +
           "}";
    out += i + 1 < presets.size() ? ",\n" : "\n";
  }
  out += " ],\n";
  const au::Preset current = unit.currentPreset();
  // The first closing brace ends currentPreset, the second the object opened at the top of the
  // function.
  out += " \"currentPreset\": {\"number\": " + std::to_string(current.number) +
         ", \"name\": " + Quoted(current.name) + "}}\n";
  return out;
}

std::string Table(au::AudioUnit& unit) {
  const au::ComponentDescription d = unit.componentDescription();
  const au::Size view = unit.preferredViewSize();
  const uint32_t version = unit.componentVersion();
  std::string out;
  out += "component    " + FourCharCode(d.componentType) + " " + FourCharCode(d.componentSubType) + " " +
         FourCharCode(d.componentManufacturer) + "  \"" + unit.componentName() + "\" by \"" +
         unit.manufacturerName() + "\"\n";
  // Undoes the major << 16 | minor << 8 | patch packing: 66051 is 0x010203 and prints as "1.2.3
  // (66051)".
  out += "version      " + std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xFF) + "." +
         std::to_string(version & 0xFF) + " (" + std::to_string(version) + ")\n";
  out += "busses       " + std::to_string(unit.inputChannelCount()) + " in, " +
         std::to_string(unit.outputChannelCount()) + " out; latency " + NumberText(unit.latency()) +
         "; MIDI in " + (unit.hasMIDIInput() ? "yes" : "no") + ", out " +
         (unit.hasMIDIOutput() ? "yes" : "no") + "\n";
  out += "view         " + NumberText(view.width) + " x " + NumberText(view.height) + "\n\n";

  char line[256];
  // The heading and the rows below share these column widths, so a change to one format string
  // must be made in the other too. The widths are minimums: a longer text pushes the later columns
  // right.
  std::snprintf(line, sizeof line, "%4s  %-20s %8s %8s  %-8s %-22s %s\n", "addr", "name", "min", "max",
                "unit", "value", "text");
  out += line;
  for (const auto& p : unit.parameterTree().allParameters) {
    // The cast makes the address match %llu on platforms where uint64_t is unsigned long. The
    // strings NumberText returns live until the end of this statement, so their c_str() pointers
    // hold through the call.
    std::snprintf(line, sizeof line, "%4llu  %-20s %8s %8s  %-8s %-22s %s\n", (unsigned long long)p->address,
                  p->name.c_str(), NumberText(p->minValue).c_str(), NumberText(p->maxValue).c_str(),
                  UnitName(p->unit), NumberText(unit.plug().GetParam(int(p->address))->Value()).c_str(),
                  p->stringFromValue(nullptr).c_str());
    out += line;
  }
  out += "\npresets\n";
  for (const au::Preset& p : unit.factoryPresets())
    out += "  " + std::to_string(p.number) + "  " + p.name + "\n";
  const au::Preset current = unit.currentPreset();
  out += "\ncurrent preset  " + std::to_string(current.number) + "  " + current.name + "\n";
  return out;
}

}  // namespace

// Checks the command line and opens the output before the instance is created, so bad usage costs
// no setup. Errors leave as exceptions; help and success both return 0.
int RunInfo(int argc, char** argv) {
  InfoOptions o;
  CommandLine line = SetupCommandLine("zazuzod info [options]", o.setup);
  line.options.push_back({"--json", nullptr, "print JSON instead of a table (off)",
                          [&o](const std::string&) { o.json = true; }});
  line.options.push_back({"--save-state", "FILE",
                          "write the full state that results; - for standard output (none)",
                          [&o](const std::string& v) { o.saveState = v; }});
  std::vector<std::string> files;
  if (!ReadCommandLine(line, argc, argv, files)) return 0;
  if (!files.empty()) throw UsageError("unexpected argument '" + files[0] + "' (see --help)");
  // Must come before the target below, which may already make a temporary file.
  CheckDistinctFiles({{"--state", o.setup.stateFile}, {"--save-state", o.saveState}});
  std::unique_ptr<OutputTarget> save;
  // If anything later throws before the commit, the target's destructor removes its temporary file
  // and an existing file stays untouched.
  if (!o.saveState.empty()) save = std::make_unique<OutputTarget>(o.saveState);

  std::unique_ptr<au::AudioUnit> unit = CreateInstance();
  ApplySetupOptions(*unit, o.setup);
  const std::string text = o.json ? Json(*unit) : Table(*unit);
  // Written before the report is printed, so a failed save is not preceded by a report that looks
  // like success.
  if (save) WriteStateFile(*save, unit->fullState());
  PrintForReader(text, o.saveState == "-");
  return 0;
}
