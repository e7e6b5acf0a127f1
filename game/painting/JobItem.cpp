/*
 * Raises a job's flags around its DoWork call, with m_DataReady set only after DoWork returns.
 */
#include "game/painting/JobItem.h"

namespace TintoryGame::Utilities {

void JobItem::Execute() {
  m_Started = true;
  DoWork();
  m_DataReady = true;
}

void JobItem::ResetJobState() {
  m_Abort = false;
  m_Started = false;
  m_DataReady = false;
}

}  // namespace TintoryGame::Utilities
