// tintory: the game executable. It opens a window (SDL2 + OpenGL) unless --headless asks for
// none; `save` works on the stored profile.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <string>

#include "app/autoplay/Autoplay.h"
#include "app/commands/AdsSetup.h"
#include "app/host/BrowserLoop.h"
#include "app/host/SdlAudio.h"
#include "app/host/WebProfileTransfer.h"
#include "app/host/WindowHost.h"
#include "content/ContentPaths.h"
#include "content/GameContent.h"
#include "content/audio/GameSounds.h"
#include "content/check/ContentChecker.h"
#include "content/scene/GameAudio.h"
#include "game/core/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SaveTool.h"
#include "platform/Clock.h"
#include "platform/HeadlessRunner.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/storage/DirectoryLock.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Font.h"

namespace {

namespace fs = std::filesystem;
using Assets::Scripts::Common::CipherSettings;

constexpr const char* kStoreFile = "PlayerPrefs.sqlite";

// $XDG_DATA_HOME/tintory, else ~/.local/share/tintory.
fs::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "tintory";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "tintory";
  return fs::current_path() / "tintory-data";
}

// "540x960" -> 540, 960; false for anything else.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
  unsigned w = 0, h = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%ux%u%c", &w, &h, &tail) != 2) return false;
  if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// What the player can do about a store that cannot be used, by what is wrong with it.
std::string Advice(engine::KeyValueStoreError::Kind kind) {
  using Kind = engine::KeyValueStoreError::Kind;
  switch (kind) {
    case Kind::Busy:
      return "close the program that has it open and start again";
    case Kind::ReadOnly:
      return "make the data directory writable and start again";
    case Kind::DiskFull:
      return "free some disk space and start again";
    default:
      return "check the file and its folder and start again";
  }
}

// `content sounds DIR`: every sound the game makes, as WAV files to listen to and measure.
int WriteSounds(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (int i = 0; i < static_cast<int>(TintoryContent::Sound::Count); ++i) {
    const auto sound = static_cast<TintoryContent::Sound>(i);
    const auto clip = TintoryContent::SynthesiseSound(sound);
    const std::string path =
        (fs::path(dir) / (std::string(TintoryContent::SoundName(sound)) + ".wav")).string();
    engine::WavWriter wav;
    std::string error;
    if (!wav.Open(path, clip->sampleRate, clip->channels, error)) {
      std::cerr << "tintory content sounds: " << error << "\n";
      return 1;
    }
    wav.Write(clip->samples.data(), clip->frames());
    if (!wav.Close(error)) {
      std::cerr << "tintory content sounds: " << error << "\n";
      return 1;
    }
    std::printf("%s: %.2f s\n", path.c_str(), clip->seconds());
  }
  return 0;
}

// Opens the store. Only a damaged database is moved aside (never deleted) so the game can go
// on; a locked, unreadable or unwritable one is left exactly as it is and reported in one line
// (nullptr is returned, and the caller stops).
std::unique_ptr<engine::KeyValueStore> OpenStore(const fs::path& path, bool moveAsideIfDamaged,
                                                 const char* who) {
  using Kind = engine::KeyValueStoreError::Kind;
  auto report = [&](const engine::KeyValueStoreError& e, const std::string& before) {
    const std::string line = std::string(who) + ": " + before +
                             engine::KeyValueStoreError::Describe(e.kind()) + " (" + e.what() +
                             "); " + Advice(e.kind());
    engine::Log::Error(line);
  };
  std::error_code ec;
  const bool existed = fs::exists(path, ec);
  try {
    return std::make_unique<engine::KeyValueStore>(path);
  } catch (const engine::KeyValueStoreError& e) {
    if (!moveAsideIfDamaged || e.kind() != Kind::Damaged) {
      // An empty file this attempt made (SQLite creates it before the first write fails) goes
      // again, so a failed start leaves the folder as it found it.
      if (!existed && fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0)
        fs::remove(path, ec);
      report(e, existed ? "cannot open the save, nothing was changed: "
                        : "cannot create the save, nothing was changed: ");
      return nullptr;
    }
    fs::path aside = path;
    aside += ".damaged-" + std::to_string(engine::Clock::Now().ticks);
    fs::rename(path, aside, ec);
    if (ec) {
      engine::Log::Error(who, ": the save ", path.string(), " is damaged (", e.what(),
                         ") and cannot be moved aside (", ec.message(), "); nothing was changed");
      return nullptr;
    }
    try {
      auto fresh = std::make_unique<engine::KeyValueStore>(path);
      engine::Log::Error("The save database is damaged (", e.what(), "); moved it to ",
                         aside.string(), " and started a new one");
      return fresh;
    } catch (const engine::KeyValueStoreError& again) {
      report(again, "the damaged save was moved to " + aside.string() +
                        ", but a new one cannot be made: ");
      return nullptr;
    }
  }
}

// "12" -> 12 for a whole number from `least` up to `most`; false for anything else.
bool ParseWhole(const std::string& text, unsigned long long least, unsigned long long most,
                unsigned long long& value) {
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  errno = 0;
  const unsigned long long parsed = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE || parsed < least || parsed > most) return false;
  value = parsed;
  return true;
}

int Run(int argc, char** argv) {
  const auto launched = std::chrono::steady_clock::now();
  CLI::App app{"Tintory: mix the colour, then paint the object."};
  bool headless = false;
  int frames = -1;
  std::string contentDir = TintoryContent::DefaultContentDir();
  std::string dataDir;
  uint64_t seed = 0;
  app.add_flag("--headless", headless, "Run without a window");
  app.add_option("--frames", frames, "Step this many frames, then quit")
      ->check([](const std::string& text) {
        return !text.empty() && text.size() <= 9 &&
                       text.find_first_not_of("0123456789") == std::string::npos
                   ? std::string()
                   : "expected a whole number of frames, 0 or more, not \"" + text + "\"";
      });
  app.add_option("--content", contentDir, "Read the catalogues from this folder")
      ->check(CLI::ExistingDirectory);
  app.add_option("--data-dir", dataDir, "Where the log and the save live (default: XDG data dir)")
      ->check([](const std::string& text) {
        return text.empty() ? std::string("the data directory must be named, not empty")
                            : std::string();
      });
  CLI::Option* seedOption =
      app.add_option("--seed", seed, "Fix every random draw, for repeatable runs")
          ->check([](const std::string& text) {
            unsigned long long value = 0;
            return ParseWhole(text, 0, UINT64_MAX, value)
                       ? std::string()
                       : "expected a whole number from 0 to 18446744073709551615, not \"" + text +
                             "\"";
          });
  TintoryApp::WindowOptions window;
  std::string windowSize = "540x960";
  app.add_option("--window", windowSize, "Window size in points, WIDTHxHEIGHT")
      ->check([](const std::string& text) {
        int w = 0, h = 0;
        return ParseWindowSize(text, w, h)
                   ? std::string()
                   : "expected WIDTHxHEIGHT between 64x64 and 16384x16384, e.g. 540x960, not \"" +
                         text + "\"";
      })
      ->excludes(app.get_option("--headless"));
  CLI::Option* screenshotOption =
      app.add_option("--screenshot", window.screenshot,
                     "Write the last frame as a PNG and quit (after --frames, default 60; the "
                     "clock then steps a fixed 1/60 s per frame)")
          ->excludes(app.get_option("--headless"));
  app.add_option("--perf", window.perf,
                 "Write per-frame timings (input, logic, render, total) as CSV and print the "
                 "median and 99th percentile frame time at exit")
      ->excludes(app.get_option("--headless"));
  int autoplayLevels = 0;
  std::string reportFile;
  CLI::Option* autoplayOption =
      app.add_option("--autoplay", autoplayLevels,
                     "Let the bot play until this many levels are completed, through the "
                     "game's own buttons (exit 1 if it cannot, or if a save failed)")
          ->check([](const std::string& text) {
            unsigned long long value = 0;
            return ParseWhole(text, 1, INT_MAX, value)
                       ? std::string()
                       : "expected a whole number of levels, 1 or more, not \"" + text + "\"";
          });
  app.add_option("--report", reportFile, "Write the autoplay report (JSON) to this file")
      ->needs(autoplayOption);
  std::string autoplayStop;
  app.add_option("--autoplay-stop", autoplayStop,
                 "With --autoplay: end the run once this state shows and has settled (the "
                 "screenshot is of it)")
      ->needs(autoplayOption)
      ->check(CLI::IsMember(TintoryApp::StopStates()));
  bool autoplayHandOver = false;
  app.add_flag("--autoplay-handover", autoplayHandOver,
               "With --autoplay-stop: at the state the bot lets go and the game goes on for the "
               "player instead of ending")
      ->needs(app.get_option("--autoplay-stop"));
  app.add_flag("--autopour", window.autopour,
               "Hold both pour keys from the start of every level (development)");
  app.add_flag("--gles", window.gles, "Use an OpenGL ES 3.0 context, as the web build will")
      ->excludes(app.get_option("--headless"));
  app.add_option("--msaa", window.msaa,
                 "Samples per pixel for smooth edges (0: none; default 4, none on a software "
                 "renderer)")
      ->check(CLI::Range(0, 16))
      ->excludes(app.get_option("--headless"));
  app.add_flag("--fixed-step", window.fixedStep,
               "Advance the game clock 1/60 s per frame, unpaced (repeatable runs)")
      ->excludes(app.get_option("--headless"));
  bool mute = false;
  std::string recordAudio;
  app.add_flag("--mute", mute, "No sound and no audio device at all");
  app.add_option("--record-audio", recordAudio,
                 "Write the sound the game made, sample-exact on the frame clock, to this WAV "
                 "file (headless too)");

  CLI::App* save = app.add_subcommand("save", "Work on the stored profile");
  save->fallthrough();
  save->require_subcommand(1);
  save->add_subcommand("export", "Print the stored profile as JSON");
  std::string importFile;
  save->add_subcommand("import", "Store a JSON profile (the old one is kept as a backup)")
      ->add_option("FILE", importFile, "The profile's JSON")
      ->required();
  save->add_subcommand("encrypt", "Encrypt standard input with the save cipher");
  save->add_subcommand("decrypt", "Decrypt standard input with the save cipher");
  save->add_subcommand("reset", "Delete the stored profile after keeping a backup");
  CLI::App* contentCommand = app.add_subcommand("content", "Work on the authored content");
  contentCommand->require_subcommand(1);
  std::string checkDir;
  contentCommand->add_subcommand("check", "Check the catalogues and prove every level mixable")
      ->add_option("DIR", checkDir, "The content folder (default: --content's)");
  std::string soundsDir;
  contentCommand->add_subcommand("sounds", "Write every sound the game makes as WAV files")
      ->add_option("DIR", soundsDir, "Where the files go")
      ->required();
  // A bad command line gets one line naming what is wrong, and the usual exit code 2.
  app.failure_message([](const CLI::App* root, const CLI::Error& e) {
    std::string message = e.what();
    // "A subcommand is required" names nothing: say which word is not a command, and the choice.
    for (const CLI::App* command : root->get_subcommands()) {
      const auto known = command->get_subcommands([](const CLI::App*) { return true; });
      if (e.get_name() != "RequiredError" || known.empty()) continue;
      std::vector<std::string> extra = command->remaining();
      if (extra.empty()) extra = root->remaining();
      message =
          command->get_name() + ": " +
          (extra.empty() ? "a command is needed" : "\"" + extra.front() + "\" is not a command") +
          "; one of";
      for (const CLI::App* k : known) message += " " + k->get_name();
    }
    return "tintory: " + message + " (see tintory --help)\n";
  });
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;  // --help and its kin exit 0
  }

  const fs::path data = dataDir.empty() ? DefaultDataDir() : fs::path(dataDir);
  std::error_code ec;
  fs::create_directories(data, ec);
  if (ec) {
    std::fprintf(stderr, "tintory: cannot create the data directory %s: %s\n", data.c_str(),
                 ec.message().c_str());
    return 2;
  }
  const fs::path logFile = data / "tintory.log";
  if (!engine::Log::OpenFile(logFile.string())) {
    const int why = errno;
    engine::Log::Warning("cannot write the log file ", logFile.string(), " (", std::strerror(why),
                         "); messages go to standard error only");
  }

  CipherSettings cipher;
  try {
    cipher = CipherSettings::Load(data, contentDir);
  } catch (const std::exception& e) {
    engine::Log::Error("bad save settings: ", e.what());
    return 2;
  }
  TintoryGame::Managers::PlayerData::UseCipherSettings(cipher);

  // One game owns a data directory: two would overwrite each other's saves. Commands that only
  // read the store need no lock.
  engine::DirectoryLock dataLock;
  auto lockData = [&](const char* who) {
    std::string error;
    if (dataLock.Acquire(data, error)) return true;
    engine::Log::Error(who, ": ", error);
    return false;
  };

  if (save->parsed()) {
    if (save->got_subcommand("encrypt"))
      return TintoryGame::SaveTool::Encrypt(cipher, std::cin, std::cout, std::cerr);
    if (save->got_subcommand("decrypt"))
      return TintoryGame::SaveTool::Decrypt(cipher, std::cin, std::cout, std::cerr);
    const bool writes = !save->got_subcommand("export");
    if (writes && !lockData("tintory save")) return 1;
    std::unique_ptr<engine::KeyValueStore> store =
        OpenStore(data / kStoreFile, false, "tintory save");
    if (!store) return 1;
    if (save->got_subcommand("export"))
      return TintoryGame::SaveTool::Export(*store, cipher, std::cout, std::cerr);
    if (save->got_subcommand("import"))
      return TintoryGame::SaveTool::Import(*store, cipher, importFile, std::cout, std::cerr);
    return TintoryGame::SaveTool::Reset(*store, std::cout, std::cerr);
  }
  if (contentCommand->got_subcommand("sounds")) return WriteSounds(soundsDir);
  if (contentCommand->parsed())
    return TintoryContent::RunContentCheck(checkDir.empty() ? contentDir : checkDir, std::cout,
                                           std::cerr);

  if (*seedOption) engine::Random::Seed(seed);
  engine::Application::SetDevelopmentMode(true);  // the desktop build: arrow keys pour

  if (!lockData("tintory")) return 2;
  std::unique_ptr<engine::KeyValueStore> store = OpenStore(data / kStoreFile, true, "tintory");
  if (!store) return 2;
  // A save that can be read but not written (a read-only folder, a full disk): the game goes
  // on, and the player is told at once rather than at the first lost save.
  try {
    store->CheckWritable();
  } catch (const engine::KeyValueStoreError& e) {
    TintoryGame::Managers::PlayerData::NoteSaveFailure(
        engine::KeyValueStoreError::Describe(e.kind()));
    engine::Log::Error(
        "the save cannot be written: ", engine::KeyValueStoreError::Describe(e.kind()), " (",
        e.what(), "); the game goes on, but its progress is not kept until saving works");
  }
  engine::PlayerPrefs::Use(store.get());

  // Every analytics, social and attribution call as a JSON line in the data directory.
  engine::JsonLinesAnalytics analytics(data);
  struct AnalyticsInstalled {
    explicit AnalyticsInstalled(engine::JsonLinesAnalytics& a) {
      engine::Analytics::Use(&a, &a, &a);
    }
    ~AnalyticsInstalled() { engine::Analytics::Reset(); }
  } analyticsInstalled(analytics);
  // The ad back end ads.json asks for: the house ad network, or none. A bad file is logged and
  // left out; the game goes on with the rest.
  std::string adsError;
  std::unique_ptr<engine::AdsBackend> ads = TintoryApp::MakeAdsBackend(data, contentDir, adsError);
  if (!adsError.empty()) engine::Log::Error(adsError);
  struct AdsInstalled {
    explicit AdsInstalled(engine::AdsBackend* a) { engine::Ads::Use(a); }
    ~AdsInstalled() { engine::Ads::Use(nullptr); }
  } adsInstalled(ads.get());

  // Sound: a mixer when something will hear it (a window's device, a recording); headless runs
  // without a recording and --mute have none and make no sound at all. A recording makes the
  // sounds now, on worker threads, and the game waits for them so that runs repeat; a window
  // makes them after its first frame is shown, and the game starts them when they are there.
  const bool recording = !recordAudio.empty();
  std::unique_ptr<engine::Mixer> mixer;
  if (recording || (!mute && !headless)) mixer = std::make_unique<engine::Mixer>();
  if (recording) {
    TintoryContent::SoundBank::Prepare();
    TintoryContent::GameAudio::repeatable = true;
  }
  struct MixerInstalled {
    explicit MixerInstalled(engine::Mixer* m) { engine::Audio::Use(m); }
    ~MixerInstalled() { engine::Audio::Use(nullptr); }
  } mixerInstalled(mixer.get());
  std::unique_ptr<engine::AudioRecorder> recorder;
  if (recording) {
    recorder = std::make_unique<engine::AudioRecorder>(*mixer);
    std::string error;
    if (!recorder->Open(recordAudio, error)) {
      engine::Log::Error(error);
      return 2;
    }
    TintoryContent::GameAudio::logStarts = true;
  }

  int exitCode = 0;
  {
    std::unique_ptr<TintoryApp::WindowHost> host;  // outlives the world: its objects free GPU data
    std::unique_ptr<TintoryApp::SdlAudio> device;  // closed before the host ends SDL
    engine::World world;
    std::unique_ptr<TintoryContent::GameContent> content;

    std::unique_ptr<TintoryApp::Autoplay> bot;
    if (*autoplayOption) {
      TintoryApp::AutoplayOptions options;
      options.levels = autoplayLevels;
      options.reportPath = reportFile;
      options.stopAt = autoplayStop;
      options.handOver = autoplayHandOver;
      bot = std::make_unique<TintoryApp::Autoplay>(options);
      window.beforeFrame = [&bot](engine::World& w) {
        bot->BeforeFrame(w);
        if (bot->Done()) engine::Application::Quit();
      };
    }

    // The content is set up on a worker thread while the window opens: each is a good part of
    // the start, and they share nothing (the window touches no asset, the content no GL). The
    // overlay's font (finding it and drawing its glyphs as distance fields) is made on a thread
    // of its own when it will be drawn: it takes about as long as the content, which the first
    // frame would otherwise wait for twice over.
#ifdef __EMSCRIPTEN__
    // A page without threads sets the content up on its one thread, when it is asked for.
    constexpr auto kLoadPolicy = std::launch::deferred;
#else
    constexpr auto kLoadPolicy = std::launch::async;
#endif
    std::future<std::unique_ptr<TintoryContent::GameContent>> loading = std::async(
        kLoadPolicy,
        [&world, &contentDir] { return TintoryContent::GameContent::Load(world, contentDir); });
    // Its first user waits for it, if need be, where the font is asked for.
    std::future<void> fontLoading;
    if (!headless) {
      engine::ui::Font::DrawAtlasOnLoad(true);
      fontLoading = std::async(kLoadPolicy, [] { engine::ui::Font::Default(); });
    }
    // The device, once the first frame is on the screen: pulled by SDL's audio thread, or fed
    // what a recording renders. A machine without one (CI) plays on silently.
    if (mixer && !headless && !mute) {
      const std::function<void(engine::World&)> inner = window.beforeFrame;
      bool recordingToo = recording;
      engine::Mixer* m = mixer.get();
      window.beforeFrame = [inner, &device, m, recordingToo, calls = 0](engine::World& w) mutable {
        if (++calls == 2) {
          TintoryContent::SoundBank::Prepare();
          device = std::make_unique<TintoryApp::SdlAudio>();
          std::string audioError;
          const bool opened =
              recordingToo ? device->OpenQueued(audioError) : device->OpenPulled(*m, audioError);
          if (!opened) {
            engine::Log::Info("No sound (", audioError, "); the game goes on silent");
            device.reset();
          }
        }
        if (inner) inner(w);
      };
    }
    bool windowOpened = true;
    std::string windowError;
    if (!headless) {
      ParseWindowSize(windowSize, window.width, window.height);
      window.launched = launched;
      // The bot's run ends when its levels are done; the screenshot is of that last frame.
      window.frames = frames >= 0 ? frames : (*screenshotOption && !bot ? 60 : -1);
      if (*screenshotOption) window.fixedStep = true;
      host = std::make_unique<TintoryApp::WindowHost>();
      windowOpened = host->Open(window, windowError);
    }
    // Broken content is told first: it is what the player can mend.
    try {
      content = loading.get();
    } catch (const TintoryGame::CatalogueError& e) {
      engine::Log::Error("broken content: ", e.what());
      engine::PlayerPrefs::Use(nullptr);
      return 2;
    } catch (const std::exception& e) {  // e.g. two assets of one name: say so, don't abort
      engine::Log::Error("the content could not be set up: ", e.what());
      engine::PlayerPrefs::Use(nullptr);
      return 2;
    }
    if (!windowOpened) {
      engine::Log::Error("cannot open the game window: ", windowError);
      engine::PlayerPrefs::Use(nullptr);
      return 1;
    }
    uint64_t recordSystem = 0;
    if (recorder) {
      recorder->sink = [&device](const int16_t* s, int n) {
        if (device) device->Queue(s, n);
      };
      recordSystem = world.AddSystem(engine::FrameStage::Render, [&world, &recorder] {
        recorder->Advance(world.time().unscaledDeltaTime);
      });
    }
    const TintoryGame::Catalogues& cat = content->catalogues();
    std::printf("Content from %s\n", contentDir.c_str());
    std::printf("  vessels: %d\n", cat.vesselsData.vessels.Count());
    for (int k = 0; k < TintoryGame::kBuildTypeCount; ++k) {
      const size_t i = static_cast<size_t>(k);
      std::printf("  build type %d: %d levels, %d bonus objects, %d gallery pictures\n", k + 1,
                  cat.levelsDataVariants[i].levels.Count(),
                  cat.bonusObjectsVariants[i].bonusObjects.Count(),
                  cat.galleryItemsVariants[i].galleryItems.Count());
    }
    std::fflush(stdout);

#ifdef __EMSCRIPTEN__
    // A phone has no command line: the settings export and import the profile as files.
    engine::ProfileTransfer::Use(&TintoryApp::BrowserProfileTransfer());
#endif
    content->RegisterScenes(world);
    world.LoadSceneNow(TintoryContent::kGameScene);
    // What follows the last frame: the bot's summary and report.
    const auto finishRun = [&] {
      if (bot) {
        std::printf("Autoplay: %d of %d levels completed in %d attempts%s%s\n", bot->completed(),
                    autoplayLevels, bot->attempts(), bot->failure().empty() ? "" : "; ",
                    bot->failure().c_str());
        std::fflush(stdout);
        std::string error;
        if (!bot->FinishReport(error)) {
          engine::Log::Error(error);
          exitCode = 1;
        }
        if (!bot->Succeeded()) exitCode = 1;
        // A run whose progress was not kept did not do what it was asked.
        if (const int failed = TintoryGame::Managers::PlayerData::FailedSaves(); failed > 0) {
          engine::Log::Error("Autoplay: ", failed, failed == 1 ? " save" : " saves",
                             " failed in this run");
          exitCode = 1;
        }
      }
      if (recorder) {
        world.RemoveSystem(recordSystem);
        recorder->sink = nullptr;
      }
      world.Quit();
      engine::Log::Info("Quit after ", world.time().frameCount, " frames");
    };
#ifdef __EMSCRIPTEN__
    // The browser runs the frames: this hands them over and does not return.
    if (host)
      TintoryApp::RunInBrowser(*host, world, [&](int code) {
        exitCode = code;
        finishRun();
        std::printf("Exit code %d\n", exitCode);
        std::fflush(stdout);
        engine::PlayerPrefs::Use(nullptr);
      });
#endif
    if (host) {
      exitCode = host->Run(world);
    } else {
      engine::HeadlessRunner runner(world);
      // Without a window there is nobody to close it: a bounded run unless told otherwise.
      const int toRun = frames >= 0 ? frames : (bot ? INT_MAX : 60);
      bool pressed = false;
      for (int i = 0; i < toRun && !world.quitRequested; ++i) {
        if (window.autopour && i == 1 && !pressed) {  // after the level's first frame
          runner.input().KeyDown(engine::Key::LeftArrow);
          runner.input().KeyDown(engine::Key::RightArrow);
          pressed = true;
        }
        if (bot) {
          bot->BeforeFrame(world);
          if (bot->Done()) break;
        }
        runner.Step();
      }
    }
    finishRun();
  }
  if (recorder) {
    std::string error;
    if (!recorder->Close(error)) {
      engine::Log::Error(error);
      exitCode = 1;
    } else {
      std::printf("Sound recorded to %s\n", recordAudio.c_str());
    }
  }
  engine::PlayerPrefs::Use(nullptr);
  return exitCode;
}

}  // namespace

// Whatever goes wrong is told in one line and exits 2; nothing is thrown past here.
int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  // The browser loop leaves main by a JavaScript throw that keeps Run's locals (the world, the
  // host, the content) on the stack for the frames. A try block here would be a frame that
  // resets the stack pointer to main's as that throw passes it, so the frames would be laid over
  // those locals. Errors in the browser are told by the page (an uncaught exception).
  return Run(argc, argv);
#else
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    engine::PlayerPrefs::Use(nullptr);
    engine::Log::Error("tintory: ", e.what());
  } catch (...) {
    engine::PlayerPrefs::Use(nullptr);
    engine::Log::Error("tintory: an unexpected error stopped the game");
  }
  return 2;
#endif
}
