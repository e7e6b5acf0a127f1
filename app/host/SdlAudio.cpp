/*
 * Opens SDL's default output in one of two modes, told apart by mixer_: set, SDL's audio thread
 * calls Pull, which renders straight into the device's buffer; null, the samples come from Queue.
 * The mixer is borrowed and must outlive the open device.
 */
#include "app/host/SdlAudio.h"

#include "platform/audio/Mixer.h"

namespace TintoryApp {

namespace {
constexpr int kBufferFrames = 1024;  // 21 ms at 48 kHz
}

SdlAudio::~SdlAudio() {
  // The device goes first: once it is closed no callback can still be using this object or the
  // mixer.
  if (device_) SDL_CloseAudioDevice(device_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::OpenPulled(engine::Mixer& mixer, std::string& error) {
  return Open(&mixer, error);
}

bool SdlAudio::OpenQueued(std::string& error) {
  return Open(nullptr, error);
}

bool SdlAudio::Open(engine::Mixer* mixer, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("the audio system cannot start: ") + SDL_GetError();
    return false;
  }
  // Set before the device is opened, so the destructor shuts the subsystem down even if there
  // turns out to be no device.
  started_ = true;
  mixer_ = mixer;
  SDL_AudioSpec want{}, have{};
  want.freq = engine::Mixer::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = engine::Mixer::kOutputChannels;
  want.samples = kBufferFrames;
  want.callback = mixer ? &SdlAudio::Pull : nullptr;
  // SDL keeps this address for the callback, so the object must stay where it is while the device
  // is open.
  want.userdata = this;
  // SDL converts to whatever the device wants; the mixer always sees 48 kHz stereo.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    error = std::string("no audio device: ") + SDL_GetError();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::Pull(void* user, Uint8* stream, int bytes) {
  auto* self = static_cast<SdlAudio*>(user);
  const int frames = bytes / static_cast<int>(sizeof(int16_t) * engine::Mixer::kOutputChannels);
  self->mixer_->Render(reinterpret_cast<int16_t*>(stream), frames);
}

void SdlAudio::Queue(const int16_t* samples, int frames) {
  if (!device_ || mixer_ || frames <= 0) return;
  const Uint32 bytes =
      static_cast<Uint32>(frames) * sizeof(int16_t) * engine::Mixer::kOutputChannels;
  // 12000 frames of 4 bytes, or 48000 bytes. The test comes before adding, so the queue may pass
  // the limit by one batch.
  const Uint32 limit = engine::Mixer::kSampleRate / 4 * sizeof(int16_t) * 2;  // 250 ms
  if (SDL_GetQueuedAudioSize(device_) > limit) return;
  SDL_QueueAudio(device_, samples, bytes);
}

}  // namespace TintoryApp
