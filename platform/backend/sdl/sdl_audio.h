// The loudspeaker on the real desktop: speaker changes are rendered as a square wave into
// an SDL audio device, which opens when sound starts and closes after a few seconds of
// silence. Without an audio device the program stays silent and goes on.
#pragma once

namespace vx::sdl {

// Gives the sound server's client library the stream's role through the environment. Call
// before any other thread starts (core/environment.h).
void PrepareAudioEnvironment();
// Sends the emulated speaker to the default audio device. Call once after StartLayer;
// StopLayer (or StopAudioOutput) releases the device. Initialises SDL's audio subsystem
// when the first sound needs it.
void StartAudioOutput();
// Closes the device and stops sending; safe to call twice. Call before SDL_Quit if
// StopLayer comes after it.
void StopAudioOutput();

} // namespace vx::sdl
