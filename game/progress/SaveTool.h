// SaveTool: the `tintory save` commands for players and maintainers, on the same store and
// cipher settings as the game. Each returns the process exit code and writes its message.
#pragma once

#include <iosfwd>
#include <string>

#include "game/progress/CipherSettings.h"
#include "platform/storage/KeyValueStore.h"

namespace TintoryGame::SaveTool {

using Assets::Scripts::Common::CipherSettings;

int Export(engine::KeyValueStore& store, const CipherSettings& cipher, std::ostream& out,
           std::ostream& err);  // prints the stored profile's JSON
int Import(engine::KeyValueStore& store, const CipherSettings& cipher, const std::string& file,
           std::ostream& out, std::ostream& err);  // validates, keeps the old value, stores
// The same for a profile's text already read (a file the player picked in the game); `name`
// stands for it in the messages. Text longer than kMaxImportBytes is refused.
int ImportText(engine::KeyValueStore& store, const CipherSettings& cipher, const std::string& text,
               const std::string& name, std::ostream& out, std::ostream& err);
// A profile's JSON is a few kilobytes (well under 200 KB at the longest arrays a profile may
// hold): anything past this is not a profile.
constexpr size_t kMaxImportBytes = 1024 * 1024;
int Encrypt(const CipherSettings& cipher, std::istream& in, std::ostream& out, std::ostream& err);
int Decrypt(const CipherSettings& cipher, std::istream& in, std::ostream& out, std::ostream& err);
int Reset(engine::KeyValueStore& store, std::ostream& out, std::ostream& err);

// Copies the stored profile under "PlayerData.backup.<time>" and returns that key ("" if none).
std::string BackUp(engine::KeyValueStore& store);

}  // namespace TintoryGame::SaveTool
