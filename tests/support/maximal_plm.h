/*
 * Builds the test document from plain JSON values, bottom-up. RegServers makes the sixteen-entry
 * list, and Channel wraps it with one server entry. Document nests the directions and BODs in the
 * detector controller, then puts it beside the traffic-light object and both channels under
 * "asudd". Each call builds its values afresh, so a test may change the copy it gets.
 */
#pragma once

// The largest PLM-3 document the window makes: 32 directions, 32 BODs of 8
// sensors each bound to a direction, 16 registration servers per channel,
// both channels, the traffic-light object and the detector controller on.
// Written as the document's root, so it needs no model class.

#include "config/json_value.h"

namespace maxplm {

// Every field depends on the index i, from 0 to 15, so no two entries are equal; entry 3, for
// example, gets port 8003 and "reg3" in its script.
inline vrs::TJsonValue RegServers()
{
    using vrs::TJsonValue;
    TJsonValue regs = TJsonValue::array();
    for (int i = 0; i < 16; ++i) {
        TJsonValue reg = TJsonValue::object();
        reg.add(QStringLiteral("ip"), QStringLiteral("10.0.0.%1").arg(i));
        reg.add(QStringLiteral("port"), 8000 + i);
        reg.add(QStringLiteral("script"), QStringLiteral("reg%1.example/cgi-bin/svc.cgi").arg(i));
        regs.append(std::move(reg));
    }
    return regs;
}

// priority only sets the integer "prior" to 1 or 0; Document passes false for "gprs" and true for
// "eth", and otherwise the two channels carry the same content.
inline vrs::TJsonValue Channel(bool priority)
{
    using vrs::TJsonValue;
    TJsonValue server = TJsonValue::object();
    server.add(QStringLiteral("fix"), false);
    server.add(QStringLiteral("url"), QStringLiteral("centre.example:7001"));
    TJsonValue channel = TJsonValue::object();
    channel.add(QStringLiteral("en"), true);
    channel.add(QStringLiteral("prior"), priority ? 1 : 0);
    channel.add(QStringLiteral("server"), std::move(server));
    channel.add(QStringLiteral("regs"), RegServers());
    return channel;
}

// BOD b is named BodName(b); sensor s of BOD b is bound to direction
// (b + s) % 32 + 1, named "Направление N — ул. Ленина".
inline QString BodName(int b)
{
    // The number is zero-padded to two digits, so BOD 5 reads "№05" and the names have equal width
    // for b from 0 to 99.
    return QStringLiteral("БОД перекрёстка №%1").arg(b, 2, 10, QLatin1Char('0'));
}

inline vrs::TJsonValue Document()
{
    using vrs::TJsonValue;
    // Directions carry only a name; lanes refer to them through "dir" by their 1-based position in
    // this array.
    TJsonValue dirs = TJsonValue::array();
    for (int d = 0; d < 32; ++d) {
        TJsonValue dir = TJsonValue::object();
        dir.add(QStringLiteral("name"), QStringLiteral("Направление %1 — ул. Ленина").arg(d + 1));
        dirs.append(std::move(dir));
    }
    TJsonValue bods = TJsonValue::array();
    for (int b = 0; b < 32; ++b) {
        TJsonValue lanes = TJsonValue::array();
        for (int s = 0; s < 8; ++s) {
            TJsonValue lane = TJsonValue::object();
            lane.add(QStringLiteral("num"), s + 1);
            // For example, b 30 and s 5 give 35 % 32 + 1 = 4, so the numbers wrap from 32 back to
            // 1 and stay in 1..32. Every direction is used, since b 0 to 31 with s 0 alone already
            // covers them all.
            lane.add(QStringLiteral("dir"), (b + s) % 32 + 1);
            lanes.append(std::move(lane));
        }
        TJsonValue bod = TJsonValue::object();
        bod.add(QStringLiteral("name"), BodName(b));
        // BOD numbers start at 0, while lane numbers start at 1.
        bod.add(QStringLiteral("num"), b);
        bod.add(QStringLiteral("lanes"), std::move(lanes));
        bods.append(std::move(bod));
    }
    TJsonValue det = TJsonValue::object();
    det.add(QStringLiteral("en"), true);
    det.add(QStringLiteral("name"), QStringLiteral("Контроллер детекторов АСУДД-ВТ"));
    det.add(QStringLiteral("id"), 4001);
    det.add(QStringLiteral("app_id"), 65009);
    det.add(QStringLiteral("dirs"), std::move(dirs));
    det.add(QStringLiteral("bods"), std::move(bods));
    TJsonValue so = TJsonValue::object();
    so.add(QStringLiteral("en"), true);
    so.add(QStringLiteral("name"), QStringLiteral("Светофорный объект АСУДД-ВТ"));
    so.add(QStringLiteral("id"), 1);
    TJsonValue sos = TJsonValue::array();
    sos.append(std::move(so));
    TJsonValue asudd = TJsonValue::object();
    asudd.add(QStringLiteral("en"), true);
    asudd.add(QStringLiteral("name"), QStringLiteral("Перекрёсток 3"));
    asudd.add(QStringLiteral("id"), 2001);
    asudd.add(QStringLiteral("utcs_id"), 65023);
    asudd.add(QStringLiteral("gprs"), Channel(false));
    asudd.add(QStringLiteral("eth"), Channel(true));
    asudd.add(QStringLiteral("so"), std::move(sos));
    asudd.add(QStringLiteral("det"), std::move(det));
    TJsonValue root = TJsonValue::object();
    root.add(QStringLiteral("asudd"), std::move(asudd));
    return root;
}

} // namespace maxplm
