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
int Encrypt(const CipherSettings& cipher, std::istream& in, std::ostream& out, std::ostream& err);
int Decrypt(const CipherSettings& cipher, std::istream& in, std::ostream& out, std::ostream& err);
int Reset(engine::KeyValueStore& store, std::ostream& out, std::ostream& err);

// Copies the stored profile under "PlayerData.backup.<time>" and returns that key ("" if none).
std::string BackUp(engine::KeyValueStore& store);

}  // namespace TintoryGame::SaveTool
