// The two recovery engines played natively: their rules built from the
// player's setup, their selections and hit tests answered by the typed cores
// (as the strategy module answers them while its operations are its own).
#pragma once

#include "backtest/strategy_setup.hpp"
#include "casino/host.hpp"
#include "strategy/engines/recovery.hpp"
#include "strategy/session/handover.hpp"

namespace zizer::backtest {

// Plays the recovery the hand-over planned, from `start` (the driver's
// balance, loss limit, spin and casino); the unit, the target and the
// engine's own settings come from the recovery and the setup. Throws
// SettingFault for a setting that failed its conversion, where the engine
// would first use it.
engines::RecoveryOutcome play_recovery(const session::Recovery& recovery,
                                       const StrategySetup& setup, engines::RecoveryStart start,
                                       casino::NativeTableHost& host,
                                       casino::VirtualPlatform& platform,
                                       engines::RecoveryRecord& record);

}  // namespace zizer::backtest
