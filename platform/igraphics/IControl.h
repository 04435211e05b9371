#pragma once
// Placeholder until the editor layer lands.
namespace iplug::igraphics {
class IControl {
 public:
  virtual ~IControl() = default;
};
}  // namespace iplug::igraphics
