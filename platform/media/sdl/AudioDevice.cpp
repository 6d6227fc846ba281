/*
 * Runs the mixer device as a small state machine over two file-level variables. ensureOpen leaves
 * Closed for Open or Unavailable, and both results stick, so a failed open is not retried on every
 * sound. Only close returns to Closed, and setDisabled(true) goes through it.
 */
#include "platform/media/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "runtime/Trace.h"

namespace platform {

// Mixer callbacks and channel bookkeeping live beside SoundChannel.
void installMixerCallbacks();
void stopAllPlayback();

namespace {

AudioDevice::State g_state = AudioDevice::State::Closed;
bool g_disabled = false;

bool openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(AudioDevice::kFrequency, MIX_DEFAULT_FORMAT, 2, AudioDevice::kChunkFrames) != 0) {
        // Undoes the init above, so a failed attempt leaves SDL's count for the audio subsystem as
        // it was.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

bool AudioDevice::ensureOpen() {
    if (g_state != State::Closed) return g_state == State::Open;
    if (g_disabled) {
        g_state = State::Unavailable;
        return false;
    }
    if (!openMixer()) {
        QTRACE(std::string("Audio: cannot open the audio device (") + SDL_GetError() + "), sound is silent");
        // SDL's dummy driver plays nothing but keeps time, so playbacks still end.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool ok = openMixer();
        // The override is lifted whether or not the dummy driver opened, so an open after close()
        // tries the system's device first again.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, nullptr, SDL_HINT_OVERRIDE);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!ok) {
            g_state = State::Unavailable;
            return false;
        }
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    installMixerCallbacks();
    g_state = State::Open;
    return true;
}

AudioDevice::State AudioDevice::state() { return g_state; }

void AudioDevice::setDisabled(bool disabled) {
    g_disabled = disabled;
    if (disabled) close();
}

void AudioDevice::close() {
    // Runs in every state, since playbacks on a timer exist without a device, and comes before the
    // mixer is shut down.
    stopAllPlayback();
    if (g_state == State::Open) {
        Mix_HaltMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    g_state = State::Closed;
}

}  // namespace platform
