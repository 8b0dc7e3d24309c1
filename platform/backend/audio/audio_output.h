// The loudspeaker on the real desktop, independent of any windowing: speaker changes are
// rendered as a square wave into a sound server's stream (ALSA when no server answers),
// opened afresh for each tune and closed after a few seconds of silence. Without any
// output the program stays silent, says so once on stderr, and goes on.
#pragma once

namespace vx::audio {

// Sends the emulated speaker to the desktop's sound. Call once after StartLayer, before
// the program runs; StopAudioOutput (or StopLayer) releases the output.
void StartAudioOutput();
// Closes the output and stops sending; safe to call twice.
void StopAudioOutput();

} // namespace vx::audio
