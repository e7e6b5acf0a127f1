#include "content/audio/GameSounds.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/WorkerPool.h"

namespace TintoryContent {

namespace {

constexpr int kRate = 48000;        // effects
constexpr int kMusicRate = 24000;   // the music is soft and low: half the rate is plenty
constexpr double kMusicDb = -25.0;  // the music's level, well under the effects
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// A sine table: the music alone needs tens of millions of oscillator steps.
class SineTable {
 public:
  SineTable() {
    for (int i = 0; i <= kSize; ++i)
      table_[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * kPi * i / kSize));
  }
  float operator()(double cycles) const {  // sin(2 pi cycles)
    const double f = cycles - std::floor(cycles);
    const double x = f * kSize;
    const int i = static_cast<int>(x);
    const float t = static_cast<float>(x - i);
    return table_[static_cast<size_t>(i)] +
           (table_[static_cast<size_t>(i) + 1] - table_[static_cast<size_t>(i)]) * t;
  }

 private:
  static constexpr int kSize = 4096;
  std::array<float, kSize + 1> table_{};
};

const SineTable& Sin() {
  static const SineTable table;
  return table;
}

// A small fixed-seed generator: every run makes the same samples.
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 1u) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float White() { return static_cast<float>(Next() >> 8) / 8388608.0f - 1.0f; }  // -1..1
  float Uniform(float lo, float hi) { return lo + (hi - lo) * (White() * 0.5f + 0.5f); }

 private:
  uint32_t s_;
};

// An RBJ biquad.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  static Biquad BandPass(double freq, double q, int rate) {
    const double w = 2 * kPi * freq / rate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    Biquad f;
    f.b0 = alpha / a0;
    f.b1 = 0;
    f.b2 = -alpha / a0;
    f.a1 = -2 * std::cos(w) / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
  }
  static Biquad LowPass(double freq, double q, int rate) {
    const double w = 2 * kPi * freq / rate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    const double c = std::cos(w);
    Biquad f;
    f.b0 = (1 - c) / 2 / a0;
    f.b1 = (1 - c) / a0;
    f.b2 = (1 - c) / 2 / a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
  }
  static Biquad HighPass(double freq, double q, int rate) {
    const double w = 2 * kPi * freq / rate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    const double c = std::cos(w);
    Biquad f;
    f.b0 = (1 + c) / 2 / a0;
    f.b1 = -(1 + c) / a0;
    f.b2 = (1 + c) / 2 / a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
  }
  void Retune(const Biquad& other) {  // new coefficients, same state
    b0 = other.b0, b1 = other.b1, b2 = other.b2, a1 = other.a1, a2 = other.a2;
  }
  float operator()(float x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return static_cast<float>(y);
  }
};

int Samples(double seconds, int rate = kRate) {
  return static_cast<int>(seconds * rate + 0.5);
}

// Filters a loop so that its end leads into its start: the filter runs over it twice and the
// second pass, which starts in the state the loop ends in, is kept.
void FilterLoop(Buffer& b, Biquad f) {
  for (float x : b) f(x);
  for (float& x : b) x = f(x);
}

// Adds `fn(i)` for i in [0, length) at `start`, wrapping around the end for loops.
template <class F>
void AddAt(Buffer& b, int start, int length, bool wrap, F&& fn) {
  const int n = static_cast<int>(b.size());
  for (int i = 0; i < length; ++i) {
    int k = start + i;
    if (k >= n) {
      if (!wrap) break;
      k %= n;
    }
    b[static_cast<size_t>(k)] += fn(i);
  }
}

// Attack, then exponential decay (time constant `decay`), in seconds.
float Envelope(double t, double attack, double decay) {
  if (t < attack) return static_cast<float>(t / attack);
  return static_cast<float>(std::exp(-(t - attack) / decay));
}

// A sine by rotation: two multiplications a sample, for the long notes of the music and bells.
struct Osc {
  double c, s, re, im;
  Osc(double freq, int rate, double phaseCycles = 0.0)
      : c(std::cos(2 * kPi * freq / rate)),
        s(std::sin(2 * kPi * freq / rate)),
        re(std::cos(2 * kPi * phaseCycles)),
        im(std::sin(2 * kPi * phaseCycles)) {}
  float Next() {
    const float out = static_cast<float>(im);
    const double r = re * c - im * s;
    im = re * s + im * c;
    re = r;
    return out;
  }
};

// Envelope() sample by sample, without an exponential per sample.
struct Env {
  int attack, i = 0;
  double value = 1.0, k;
  Env(double attackSeconds, double decaySeconds, int rate)
      : attack(std::max(1, static_cast<int>(attackSeconds * rate))),
        k(std::exp(-1.0 / (decaySeconds * rate))) {}
  float Next() {
    if (i < attack) return static_cast<float>(++i) / static_cast<float>(attack);
    value *= k;
    return static_cast<float>(value);
  }
};

// A bell-like tone: a sine with a few soft partials.
void Bell(Buffer& b, double at, double freq, double length, float amp, double decay,
          int rate = kRate, bool wrap = false) {
  Osc o1(freq, rate), o2(2.005 * freq, rate), o3(3.01 * freq, rate);
  Env env(0.004, decay, rate);
  const double k2 = std::exp(-6.0 / rate), k3 = std::exp(-10.0 / rate);
  double m2 = 0.3, m3 = 0.12;
  AddAt(b, Samples(at, rate), Samples(length, rate), wrap, [&](int) {
    const float v =
        env.Next() * amp *
        (o1.Next() + static_cast<float>(m2) * o2.Next() + static_cast<float>(m3) * o3.Next());
    m2 *= k2;
    m3 *= k3;
    return v;
  });
}

// A bubble: a sine whose pitch rises as it closes.
void Bubble(Buffer& b, int start, double f0, double rise, double length, float amp, bool wrap) {
  const auto& sin = Sin();
  double phase = 0.0, f = f0;
  const double glide = std::pow(rise, 1.0 / (length * kRate));
  Env env(0.003, length * 0.35, kRate);
  AddAt(b, start, Samples(length), wrap, [&](int) {
    phase += f / kRate;
    f *= glide;
    return env.Next() * amp * sin(phase);
  });
}

// Fades the first and last few milliseconds, so no sound starts or ends on a step.
void EdgeFades(Buffer& b, double seconds = 0.004) {
  const int n = static_cast<int>(b.size());
  const int k = std::min(n / 2, Samples(seconds));
  for (int i = 0; i < k; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(k);
    b[static_cast<size_t>(i)] *= g;
    b[static_cast<size_t>(n - 1 - i)] *= g;
  }
}

// A sound's level, sample by sample: the loudest 300 ms window's RMS and the peak.
class Level {
 public:
  Level(size_t samples, int rate) : ring_(std::min(samples, static_cast<size_t>(rate * 3 / 10))) {}
  void Add(float x) {
    if (ring_.empty()) return;
    sum_ += static_cast<double>(x) * x;
    float& old = ring_[seen_ % ring_.size()];
    if (seen_ >= ring_.size()) sum_ -= static_cast<double>(old) * old;
    old = x;
    if (seen_ + 1 >= ring_.size()) best_ = std::max(best_, sum_);
    peak_ = std::max(peak_, std::fabs(x));
    ++seen_;
  }
  // The gain that brings the loudest window's RMS to `rmsDb`, the peak kept under -1 dBFS;
  // 1 for silence.
  double Gain(double rmsDb) const {
    if (ring_.empty()) return 1.0;
    const double rms = std::sqrt(best_ / static_cast<double>(ring_.size()));
    if (rms <= 0.0 || peak_ <= 0.0f) return 1.0;
    return std::min(std::pow(10.0, rmsDb / 20.0) / rms, 0.89 / peak_);
  }

 private:
  std::vector<float> ring_;  // the window's samples
  size_t seen_ = 0;
  double sum_ = 0.0, best_ = 0.0;
  float peak_ = 0.0f;
};

// Level: the loudest 300 ms window's RMS is brought to `rmsDb`, the peak kept under -1 dBFS.
void Normalise(Buffer& b, double rmsDb, int rate = kRate) {
  Level level(b.size(), rate);
  for (float x : b) level.Add(x);
  const double gain = level.Gain(rmsDb);
  if (gain == 1.0) return;
  for (float& x : b) x = static_cast<float>(x * gain);
}

std::shared_ptr<engine::AudioClip> Clip(Sound s, Buffer b, int rate = kRate) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = SoundName(s);
  clip->sampleRate = rate;
  clip->channels = 1;
  clip->SetSamples(b);
  return clip;
}

// ------------------------------------------------------------------ the effects

// A pipe's pour: a noisy gurgle of filtered noise and bubbles, a seamless loop. The pipes differ
// in the size of their bubbles (pitch) and the colour of the rush.
Buffer Pour(uint32_t seed, double bubbleLow, double bubbleHigh, double rushFreq, double rushQ) {
  Noise rng(seed);
  Buffer b(static_cast<size_t>(Samples(2.4)));
  for (float& x : b) x = rng.White();
  FilterLoop(b, Biquad::BandPass(rushFreq, rushQ, kRate));
  // The rush wavers a little, four times per loop.
  const auto& sin = Sin();
  for (size_t i = 0; i < b.size(); ++i)
    b[i] *= 0.55f + 0.15f * sin(4.0 * static_cast<double>(i) / static_cast<double>(b.size()));
  const int bubbles = 46;
  for (int k = 0; k < bubbles; ++k) {
    const int start = static_cast<int>(rng.Next() % b.size());
    const double f0 = rng.Uniform(static_cast<float>(bubbleLow), static_cast<float>(bubbleHigh));
    Bubble(b, start, f0, 1.7, rng.Uniform(0.04f, 0.09f), rng.Uniform(0.25f, 0.6f), true);
  }
  return b;
}

Buffer Drop() {
  Buffer b(static_cast<size_t>(Samples(0.12)));
  Bubble(b, 0, 650.0, 2.0, 0.07, 1.0f, false);
  EdgeFades(b, 0.002);
  return b;
}

Buffer Overfill() {
  Noise rng(7);
  Buffer b(static_cast<size_t>(Samples(0.9)));
  const double glugs[] = {340.0, 260.0, 190.0};
  for (int k = 0; k < 3; ++k) Bubble(b, Samples(0.16 * k), glugs[k], 0.6, 0.16, 0.9f, false);
  Biquad splash = Biquad::BandPass(900.0, 0.7, kRate);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[i] += splash(rng.White()) * Envelope(t, 0.02, 0.25) * 0.8f;
  }
  EdgeFades(b);
  return b;
}

Buffer Chord(std::initializer_list<double> notes, double gap, double length, double decay) {
  Buffer b(static_cast<size_t>(Samples(length)));
  int k = 0;
  for (double f : notes) {
    Bell(b, gap * k, f, length - gap * k, 0.5f, decay);
    ++k;
  }
  EdgeFades(b);
  return b;
}

Buffer Miss() {
  Buffer b(static_cast<size_t>(Samples(0.55)));
  const auto& sin = Sin();
  const double tones[] = {392.0, 311.1};
  for (int k = 0; k < 2; ++k) {
    const double f = tones[k];
    AddAt(b, Samples(0.2 * k), Samples(0.3), false, [&](int i) {
      const double t = static_cast<double>(i) / kRate;
      return Envelope(t, 0.01, 0.12) * (sin(f * t) + 0.25f * sin(3 * f * t));
    });
  }
  EdgeFades(b);
  return b;
}

Buffer Whoosh() {
  Noise rng(11);
  const int n = Samples(0.7);
  Buffer b(static_cast<size_t>(n));
  Biquad f = Biquad::BandPass(400.0, 1.2, kRate);
  for (int i = 0; i < n; ++i) {
    const double u = static_cast<double>(i) / n;
    if (i % 64 == 0) {
      const double centre =
          u < 0.6 ? 300.0 * std::pow(8.0, u / 0.6) : 2400.0 - 1600.0 * (u - 0.6) / 0.4;
      f.Retune(Biquad::BandPass(centre, 1.2, kRate));
    }
    const double shape = std::sin(kPi * u);
    b[static_cast<size_t>(i)] = f(rng.White()) * static_cast<float>(shape * shape);
  }
  EdgeFades(b);
  return b;
}

// The brush on the surface: soft, bright noise in strokes; a seamless loop.
Buffer Paint() {
  Noise rng(13);
  Buffer b(static_cast<size_t>(Samples(1.6)));
  for (float& x : b) x = rng.White();
  FilterLoop(b, Biquad::BandPass(2600.0, 0.6, kRate));
  FilterLoop(b, Biquad::LowPass(5000.0, 0.7, kRate));
  for (size_t i = 0; i < b.size(); ++i) {
    const double u = static_cast<double>(i) / static_cast<double>(b.size());
    const double stroke = std::sin(kPi * 4.0 * u);  // four strokes per loop
    b[i] *= static_cast<float>(0.35 + 0.65 * stroke * stroke);
  }
  return b;
}

Buffer Coin() {
  Buffer b(static_cast<size_t>(Samples(0.5)));
  Bell(b, 0.0, 987.8, 0.07, 0.5f, 0.05);
  Bell(b, 0.06, 1318.5, 0.44, 0.6f, 0.09);
  EdgeFades(b);
  return b;
}

Buffer Win() {
  Buffer b(static_cast<size_t>(Samples(3.0)));
  const double run[] = {523.3, 659.3, 784.0, 1046.5};
  for (int k = 0; k < 4; ++k) Bell(b, 0.1 * k, run[k], 1.0, 0.45f, 0.15);
  for (double f : {523.3, 659.3, 784.0, 1046.5}) Bell(b, 0.45, f, 2.55, 0.3f, 0.5);
  EdgeFades(b);
  return b;
}

Buffer Tap() {
  Buffer b(static_cast<size_t>(Samples(0.05)));
  const auto& sin = Sin();
  double phase = 0.0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += (1500.0 - 8000.0 * t) / kRate;
    b[i] = Envelope(t, 0.002, 0.012) * sin(phase);
  }
  EdgeFades(b, 0.001);
  return b;
}

Buffer Purchase() {
  Noise rng(17);
  Buffer b(static_cast<size_t>(Samples(1.0)));
  Biquad hp = Biquad::HighPass(3000.0, 0.7, kRate);
  for (int i = 0; i < Samples(0.08); ++i)
    b[static_cast<size_t>(i)] += 0.4f * hp(rng.White()) * Envelope(i / double(kRate), 0.003, 0.025);
  Bell(b, 0.07, 1318.5, 0.9, 0.5f, 0.12);
  Bell(b, 0.16, 1760.0, 0.84, 0.5f, 0.18);
  EdgeFades(b);
  return b;
}

Buffer GalleryDone() {
  Buffer b(static_cast<size_t>(Samples(2.4)));
  const double run[] = {523.3, 587.3, 659.3, 784.0, 880.0, 1046.5, 1174.7, 1318.5};
  for (int k = 0; k < 8; ++k) Bell(b, 0.07 * k, run[k], 2.4 - 0.07 * k, 0.35f, 0.35);
  EdgeFades(b);
  return b;
}

Buffer DailyReward() {
  Noise rng(19);
  Buffer b(static_cast<size_t>(Samples(1.1)));
  for (int k = 0; k < 7; ++k) {
    const double at = 0.1 * k + rng.Uniform(0.0f, 0.04f);
    const double f = 1318.5 * std::pow(2.0, rng.Uniform(-2.0f, 3.0f) / 12.0);
    Bell(b, at, f, 1.1 - at, 0.4f, 0.08);
  }
  EdgeFades(b);
  return b;
}

Buffer Tick() {
  Buffer b(static_cast<size_t>(Samples(0.09)));
  const auto& sin = Sin();
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[i] = Envelope(t, 0.001, 0.018) * (sin(1100.0 * t) + 0.4f * sin(2970.0 * t));
  }
  EdgeFades(b, 0.002);
  return b;
}

// ------------------------------------------------------------------ the music

// Twenty bars at 72 beats a minute, 66.7 s: soft pad chords, a plucked bass and a melody made
// afresh on every pass through the progression. Every note that rings past the end wraps to
// the start, so the loop has no seam.
//
// The loop is a score of notes, each made sample by sample from its start: the game plays it as
// a stream, making each block as the mixer asks for it (a minute of samples held in memory was
// 3 MB, and 6 MB more as floats while it was made), and `content sounds` renders it whole. Both
// add the notes of a sample in score order and filter the same way, so they give the same
// samples.
struct MusicNote {
  enum Kind : uint8_t { Pad, Bass, Melody, Arpeggio } kind;
  int start;   // loop sample
  int length;  // samples
  double freq;
};

struct MusicScore {
  int length = 0;                // samples in one pass
  std::vector<MusicNote> notes;  // score order
  std::vector<int> byStart;      // note indices, earliest start first
  int longest = 0;               // the longest note, in samples
  double gain = 1.0;             // the loop's level (Normalise's)
};

constexpr double kMusicBeat = 60.0 / 72.0, kMusicBar = 4 * kMusicBeat;

MusicScore Score() {
  constexpr int kBars = 20;
  MusicScore score;
  score.length = Samples(kMusicBar * kBars, kMusicRate);
  auto midi = [](int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); };
  auto add = [&score](MusicNote::Kind kind, double at, double seconds, double freq) {
    score.notes.push_back(
        {kind, Samples(at, kMusicRate) % score.length, Samples(seconds, kMusicRate), freq});
  };
  // Chords as MIDI notes (root first); two progressions that alternate.
  struct Chord {
    int notes[4];
  };
  const Chord a[4] = {
      {{48, 55, 59, 64}}, {{45, 52, 55, 60}}, {{41, 48, 52, 57}}, {{43, 50, 55, 59}}};
  const Chord bProg[4] = {
      {{41, 48, 52, 57}}, {{40, 47, 50, 55}}, {{38, 45, 48, 53}}, {{43, 50, 53, 59}}};
  const int scale[] = {60, 62, 64, 67, 69, 72, 74, 76};  // C major pentatonic
  Noise rng(23);
  for (int bar = 0; bar < kBars; ++bar) {
    const int pass = bar / 4;
    const Chord& c = (pass % 2 == 0) ? a[bar % 4] : bProg[bar % 4];
    const double at = bar * kMusicBar;
    // Pad: two slightly detuned sines per note, slow swell, long release into the next bar.
    for (int k = 1; k < 4; ++k) add(MusicNote::Pad, at, kMusicBar + 1.6, midi(c.notes[k] + 12));
    // Bass: the root on beats one and three.
    for (int beat : {0, 2})
      add(MusicNote::Bass, at + beat * kMusicBeat, 2 * kMusicBeat + 0.5,
          midi(c.notes[0] - 12 + (beat == 2 && bar % 2 ? 7 : 0)));
    // Melody from the second pass on, different on each pass; the fifth pass thins out again.
    if (pass >= 1) {
      const int notesInBar = pass == 4 ? 2 : 3 + static_cast<int>(rng.Next() % 3);
      for (int k = 0; k < notesInBar; ++k) {
        if (rng.Next() % 5 == 0) continue;  // a rest now and then
        const double when = at + kMusicBeat * (static_cast<double>(rng.Next() % 8) * 0.5);
        int note = scale[rng.Next() % 8];
        // Lean on the chord: snap to its nearest tone half the time.
        if (rng.Next() % 2) {
          int best = note;
          for (int ct : c.notes)
            for (int o : {12, 24})
              if (std::abs(ct + o - note) < std::abs(best - note) || best == note) best = ct + o;
          note = best;
        }
        add(MusicNote::Melody, when, 1.4, midi(note + 12));
      }
    }
    // A soft arpeggio in the third and fourth passes.
    if (pass == 2 || pass == 3)
      for (int e = 0; e < 8; ++e)
        add(MusicNote::Arpeggio, at + e * kMusicBeat * 0.5, 0.6, midi(c.notes[1 + e % 3] + 24));
  }
  score.byStart.resize(score.notes.size());
  for (size_t i = 0; i < score.notes.size(); ++i) {
    score.byStart[i] = static_cast<int>(i);
    score.longest = std::max(score.longest, score.notes[i].length);
  }
  std::stable_sort(score.byStart.begin(), score.byStart.end(), [&score](int x, int y) {
    return score.notes[static_cast<size_t>(x)].start < score.notes[static_cast<size_t>(y)].start;
  });
  return score;
}

// One sounding note: its oscillators and envelope, `done` samples in.
struct NoteVoice {
  int note;
  int done = 0;
  int wait = 0;  // samples of the current block before it begins
  Osc x, y;
  Env env;
  double release = 1.0;

  NoteVoice(int index, const MusicNote& n)
      : note(index),
        x(n.freq, kMusicRate),
        y(n.kind == MusicNote::Pad      ? Osc(n.freq * 1.004, kMusicRate, 0.05)
          : n.kind == MusicNote::Bass   ? Osc(2 * n.freq, kMusicRate)
          : n.kind == MusicNote::Melody ? Osc(3 * n.freq, kMusicRate)
                                        : Osc(0.0, kMusicRate)),
        env(n.kind == MusicNote::Bass     ? Env(0.01, 0.7, kMusicRate)
            : n.kind == MusicNote::Melody ? Env(0.006, 0.35, kMusicRate)
                                          : Env(0.004, 0.15, kMusicRate)) {}

  // Adds the note's next `count` samples to `out`.
  void Add(const MusicNote& n, float* out, int count) {
    switch (n.kind) {
      case MusicNote::Pad: {
        const int swell = Samples(0.9, kMusicRate), hold = Samples(kMusicBar, kMusicRate);
        const double fade = std::exp(-1.0 / (0.45 * kMusicRate));
        for (int j = 0; j < count; ++j, ++done) {
          if (done > hold) release *= fade;
          const double rise = done < swell ? static_cast<double>(done) / swell : 1.0;
          out[j] += static_cast<float>(0.07 * rise * release) * (x.Next() + y.Next());
        }
        break;
      }
      case MusicNote::Bass:
        for (int j = 0; j < count; ++j, ++done)
          out[j] += env.Next() * 0.22f * (x.Next() + 0.3f * y.Next());
        break;
      case MusicNote::Melody:
        for (int j = 0; j < count; ++j, ++done)
          out[j] += env.Next() * 0.13f * (x.Next() + 0.15f * y.Next());
        break;
      case MusicNote::Arpeggio:
        for (int j = 0; j < count; ++j, ++done) out[j] += env.Next() * 0.045f * x.Next();
        break;
    }
  }
};

// Takes the edge off: the loop through a gentle low-pass.
Biquad MusicFilter() {
  return Biquad::LowPass(3500.0, 0.6, kMusicRate);
}

// The whole loop, as one buffer: each note added where it starts, wrapping round the end.
Buffer Music(const MusicScore& score) {
  Buffer b(static_cast<size_t>(score.length));
  for (size_t i = 0; i < score.notes.size(); ++i) {
    const MusicNote& n = score.notes[i];
    NoteVoice voice(static_cast<int>(i), n);
    for (int done = 0; done < n.length;) {
      const int k = (n.start + done) % score.length;
      const int count = std::min(n.length - done, score.length - k);
      voice.Add(n, b.data() + k, count);
      done += count;
    }
  }
  FilterLoop(b, MusicFilter());
  return b;
}

// The loop as the mixer plays it, a block at a time, from wherever its state is: the notes
// sounding (in score order, so each sample sums them as Music does), the filter and the place.
class MusicPlayer {
 public:
  // At loop sample `at`, with nothing sounding yet and the filter at rest.
  MusicPlayer(std::shared_ptr<const MusicScore> score, int at)
      : score_(std::move(score)), filter_(MusicFilter()), at_(at) {
    next_ = FirstStartingFrom(at_);
    sounding_.reserve(64);  // the most notes sounding at once are far fewer
  }

  // The next `count` samples, filtered, before the loop's gain.
  void Make(float* out, int count) {
    while (count > 0) {
      const int n = std::min(count, score_->length - at_);
      MakeWithinPass(out, n);
      out += n;
      count -= n;
      at_ += n;
      if (at_ == score_->length) {
        at_ = 0;
        next_ = 0;
      }
    }
  }

 private:
  size_t FirstStartingFrom(int at) const {
    size_t i = 0;
    while (i < score_->byStart.size() &&
           score_->notes[static_cast<size_t>(score_->byStart[i])].start < at)
      ++i;
    return i;
  }

  void MakeWithinPass(float* out, int count) {
    std::fill(out, out + count, 0.0f);
    const int end = at_ + count;
    for (; next_ < score_->byStart.size(); ++next_) {
      const int index = score_->byStart[next_];
      const MusicNote& n = score_->notes[static_cast<size_t>(index)];
      if (n.start >= end) break;
      auto place = std::upper_bound(sounding_.begin(), sounding_.end(), index,
                                    [](int i, const NoteVoice& v) { return i < v.note; });
      sounding_.insert(place, NoteVoice(index, n))->wait = n.start - at_;
    }
    for (NoteVoice& v : sounding_) {
      const MusicNote& n = score_->notes[static_cast<size_t>(v.note)];
      const int k = std::min(count - v.wait, n.length - v.done);
      v.Add(n, out + v.wait, k);
      v.wait = 0;
    }
    std::erase_if(sounding_, [this](const NoteVoice& v) {
      return v.done >= score_->notes[static_cast<size_t>(v.note)].length;
    });
    for (int i = 0; i < count; ++i) out[i] = filter_(out[i]);
  }

  std::shared_ptr<const MusicScore> score_;
  std::vector<NoteVoice> sounding_;  // score order
  Biquad filter_;
  int at_;
  size_t next_;
};

// Plays the loop from a player's state at its start, at the loop's level.
class MusicStream : public engine::AudioStream {
 public:
  MusicStream(const MusicPlayer& start, double gain) : player_(start), gain_(gain) {}
  void Read(int16_t* out, int frames) override {
    float block[256];
    while (frames > 0) {
      const int n = std::min(frames, 256);
      player_.Make(block, n);
      for (int i = 0; i < n; ++i) {
        // As Normalise and AudioClip::SetSamples round a whole loop.
        const float x = static_cast<float>(block[i] * gain_);
        out[i] = static_cast<int16_t>(
            std::lrint(std::clamp(x, -1.0f, 1.0f) * engine::AudioClip::kFullScale));
      }
      out += n;
      frames -= n;
    }
  }

 private:
  MusicPlayer player_;
  double gain_;
};

}  // namespace

std::shared_ptr<engine::AudioClip> MusicAsStream() {
  auto score = std::make_shared<const MusicScore>(Score());
  // From far enough before the loop's end that every note still sounding at its start has
  // begun, and the filter has settled on what it is fed: the player then reaches the start as
  // a loop that has played once.
  const int preroll = std::min(score->length, score->longest + Samples(0.1, kMusicRate));
  MusicPlayer player(score, score->length - preroll);
  std::vector<float> block(1024);
  for (int left = preroll; left > 0;) {
    const int n = std::min(left, static_cast<int>(block.size()));
    player.Make(block.data(), n);
    left -= n;
  }
  // One pass to find the loop's level, as Normalise finds it; the player ends where it began.
  const MusicPlayer start = player;
  Level level(score->length, kMusicRate);
  for (int left = score->length; left > 0;) {
    const int n = std::min(left, static_cast<int>(block.size()));
    player.Make(block.data(), n);
    for (int i = 0; i < n; ++i) level.Add(block[static_cast<size_t>(i)]);
    left -= n;
  }
  const double gain = level.Gain(kMusicDb);
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = SoundName(Sound::Music);
  clip->sampleRate = kMusicRate;
  clip->channels = 1;
  clip->streamFrames = score->length;
  clip->openStream = [start = std::move(start), gain] {
    return std::make_unique<MusicStream>(start, gain);
  };
  return clip;
}

namespace {}  // namespace

const char* SoundName(Sound s) {
  switch (s) {
    case Sound::PourLeft:
      return "pour_left";
    case Sound::PourRight:
      return "pour_right";
    case Sound::PourCenter:
      return "pour_center";
    case Sound::Drop:
      return "drop";
    case Sound::Overfill:
      return "overfill";
    case Sound::Match:
      return "match";
    case Sound::Miss:
      return "miss";
    case Sound::BrushIn:
      return "brush_in";
    case Sound::Paint:
      return "paint";
    case Sound::PaintDone:
      return "paint_done";
    case Sound::Coin:
      return "coin";
    case Sound::Win:
      return "win";
    case Sound::Tap:
      return "tap";
    case Sound::Purchase:
      return "purchase";
    case Sound::GalleryDone:
      return "gallery_done";
    case Sound::DailyReward:
      return "daily_reward";
    case Sound::Tick:
      return "tick";
    case Sound::Music:
      return "music";
    case Sound::Count:
      break;
  }
  return "?";
}

std::shared_ptr<engine::AudioClip> SynthesiseSound(Sound s) {
  // Loudness targets (the loudest 300 ms, dBFS RMS): events around -15, the loops that run for
  // long a little under, the music well under all of them.
  switch (s) {
    case Sound::PourLeft: {
      Buffer b = Pour(101, 170.0, 330.0, 380.0, 0.8);
      Normalise(b, -17.0);
      return Clip(s, std::move(b));
    }
    case Sound::PourRight: {
      Buffer b = Pour(202, 420.0, 760.0, 1100.0, 1.1);
      Normalise(b, -17.0);
      return Clip(s, std::move(b));
    }
    case Sound::PourCenter: {
      Buffer b = Pour(303, 280.0, 520.0, 700.0, 0.9);
      Normalise(b, -17.0);
      return Clip(s, std::move(b));
    }
    case Sound::Paint: {
      Buffer b = Paint();
      Normalise(b, -19.0);
      return Clip(s, std::move(b));
    }
    case Sound::Music: {
      Buffer b = Music(Score());
      Normalise(b, kMusicDb, kMusicRate);
      return Clip(s, std::move(b), kMusicRate);
    }
    default:
      break;
  }
  Buffer b;
  double level = -15.0;
  switch (s) {
    case Sound::Drop:
      b = Drop(), level = -17.0;
      break;
    case Sound::Overfill:
      b = Overfill();
      break;
    case Sound::Match:
      b = Chord({1046.5, 1318.5, 1568.0}, 0.07, 1.6, 0.3);
      break;
    case Sound::Miss:
      b = Miss();
      break;
    case Sound::BrushIn:
      b = Whoosh(), level = -16.0;
      break;
    case Sound::PaintDone:
      b = Chord({523.3, 659.3, 784.0, 1046.5}, 0.09, 1.4, 0.25);
      break;
    case Sound::Coin:
      b = Coin(), level = -16.0;
      break;
    case Sound::Win:
      b = Win(), level = -14.0;
      break;
    case Sound::Tap:
      b = Tap(), level = -17.0;
      break;
    case Sound::Purchase:
      b = Purchase();
      break;
    case Sound::GalleryDone:
      b = GalleryDone();
      break;
    case Sound::DailyReward:
      b = DailyReward();
      break;
    case Sound::Tick:
      b = Tick(), level = -16.0;
      break;
    default:
      break;
  }
  Normalise(b, level);
  return Clip(s, std::move(b));
}

namespace {
std::once_flag prepared;
std::shared_future<std::shared_ptr<const SoundBank>> effects;
std::shared_future<SoundBank::ClipPtr> music;
std::atomic<bool> started{false};

// On a worker thread where there are threads; where there are none (a browser build without
// them) the sounds are made when first asked for.
template <class F>
auto Later(F&& fn) {
  // Where no thread can start (a browser page without threads), libc++'s async with a failed
  // thread start waits for that thread in the state's release: it never returns. Ask first.
  if (!engine::WorkerPool::ThreadsAvailable())
    return std::async(std::launch::deferred, std::forward<F>(fn)).share();
  try {
    return std::async(std::launch::async, std::forward<F>(fn)).share();
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, std::forward<F>(fn)).share();
  }
}

// Made, or to be made on the spot when asked for (no worker thread): either way no waiting on
// another thread.
template <class T>
bool Ready(const std::shared_future<T>& f) {
  return started.load() && f.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
}
}  // namespace

void SoundBank::Prepare() {
  std::call_once(prepared, [] {
    effects = Later([] {
      auto bank = std::make_shared<SoundBank>();
      for (int i = 0; i < static_cast<int>(Sound::Count); ++i)
        if (static_cast<Sound>(i) != Sound::Music)
          bank->clips_[static_cast<size_t>(i)] = SynthesiseSound(static_cast<Sound>(i));
      return std::shared_ptr<const SoundBank>(bank);
    });
    music = Later([] { return ClipPtr(MusicAsStream()); });
    started = true;
  });
}

const SoundBank& SoundBank::Get() {
  Prepare();
  return *effects.get();
}

bool SoundBank::EffectsReady() {
  return Ready(effects);
}

bool SoundBank::MusicReady() {
  return Ready(music);
}

const SoundBank::ClipPtr& SoundBank::clip(Sound sound) const {
  if (sound == Sound::Music) return music.get();
  return clips_[static_cast<size_t>(sound)];
}

}  // namespace TintoryContent
