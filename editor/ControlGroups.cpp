// PLACEHOLDER (editor)
#include "../ZazuzodOrived.h"
void EditorReactions::React(ZazuzodOrived&, int, float) noexcept {}
void EditorReactions::RunPending(ZazuzodOrived&) {}
