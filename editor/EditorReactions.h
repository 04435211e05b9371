#pragma once
// Placeholder until the editor lands: the hand-off of the hook's editor reactions to the
// main thread.
class EditorReactions {};
