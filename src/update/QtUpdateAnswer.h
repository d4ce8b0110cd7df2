// Reads the update service's answer, a JSON object, into the offer record.
#pragma once

#include "update/UpdateRules.h"

#include <QByteArray>
#include <QString>

namespace ff {

// False with a reason when the answer is not a JSON object. Text members may also be numbers
// or booleans (as their text); "Size" may be a number or an integer text and is kept within
// 0..2^31-1; missing or unreadable members give "" and 0; other members are ignored.
bool ReadUpdateAnswer(const QByteArray& baAnswer, TUpdateOffer& offer, QString& sError);

} // namespace ff
