#pragma once

#include "check/rule_support.h"

// The rules of a PLM-3 configuration, over its "asudd" object.
namespace vrs::check {

void CheckPlm(const TJsonValue &asudd, TFindings &out);

// The parts, in the order of the window's pages.
// "Общие": the channels used and the priority protocol.
void CheckPlmGeneral(const TJsonValue &asudd, TFindings &out);
// "Идентификаторы": the identifiers of the modules in use.
void CheckPlmIdentifiers(const TJsonValue &asudd, TFindings &out);
// "GPRS" and "Ethernet": a used channel's own settings, its server and its
// registration servers.
void CheckPlmGprs(const TJsonValue &asudd, TFindings &out);
void CheckPlmEthernet(const TJsonValue &asudd, TFindings &out);
// "Контроллер датчиков": BODs, sensors and directions.
void CheckPlmDetector(const TJsonValue &asudd, TFindings &out);

} // namespace vrs::check
