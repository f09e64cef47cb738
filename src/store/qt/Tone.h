#pragma once

// A sine tone on the default audio output, played without blocking; the system's beep when there
// is no audio output or it takes no 16-bit mono sound.

namespace vmk {

void PlayTone(int frequency, int milliseconds);

} // namespace vmk
