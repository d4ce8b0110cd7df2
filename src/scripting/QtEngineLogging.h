// The script engine's own logging categories (qt.qml.*, qt.v4.*): the engine's compiler notes
// about a sheet's code ("used before its declaration", for example) are no message for the
// user, so they stay off in every program. QT_LOGGING_RULES="qt.qml.*=true" brings them back.
#pragma once

namespace ff {

// Switches the categories off; rules from QT_LOGGING_RULES still win. Safe to call often.
void QuietEngineLogging();

} // namespace ff
