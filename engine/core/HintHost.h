// What the relayout driver and the renderer both ask of the window about the annotation
// hint. Their hosts derive from it virtually, so a window that is both implements it once.
#pragma once

namespace yomira {

class HintHost {
 public:
  virtual ~HintHost() = default;
  virtual void hideHint() = 0;
};

}  // namespace yomira
