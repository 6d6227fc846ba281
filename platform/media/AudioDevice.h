#pragma once
// The mixer device, opened once on first need. When the system's audio device
// cannot be opened, the "dummy" driver is tried (silent, but paced like a
// real device, so playback ends on time). When no device opens at all - or
// the device is switched off - the layer runs without one: sounds still load
// (their data is kept, lengths known for WAV), and channels end on a timer
// that the main-thread queue drives.

namespace platform {

class AudioDevice {
public:
    enum class State { Closed, Open, Unavailable };

    // Opens the device if that was not tried yet; true when a mixer runs.
    static bool ensureOpen();
    static State state();
    // Tests and a "no sound" option: with disabled set before the first use,
    // no device is opened. Setting it closes an open device.
    static void setDisabled(bool disabled);
    // Closes the device (stopping all sounds); the next use opens it again.
    static void close();

    // Mixer channels available to sound channels.
    static constexpr int kChannels = 64;
    static constexpr int kFrequency = 44100;
    // Frames a mixer call fills (23 ms at kFrequency): the device's buffer.
    static constexpr int kChunkFrames = 1024;
};

}  // namespace platform
