/*
 * Keeps one process-wide pointer, null at first, which Use replaces and Host returns.
 */
#include "platform/storage/ProfileTransfer.h"

namespace engine {

namespace {
ProfileTransfer* installed = nullptr;
}

void ProfileTransfer::Use(ProfileTransfer* transfer) {
  installed = transfer;
}

ProfileTransfer* ProfileTransfer::Host() {
  return installed;
}

}  // namespace engine
