#pragma once

#include "config/json_value.h"

#include <QString>

namespace vrs::report {

class TReportContent;

// What a report knows of one document type: how it is named, and the
// tables and pictures of its window, each type in a folder of its own.
struct TReportType {
    // The root key of its documents.
    const char *RootKey;
    // The name a service engineer knows the device by ("ПЛМ-3").
    QString TypeTitle;
    // Its window's caption ("Конфигурация ПЛМ").
    QString Caption;
    // Every value, page by page.
    void (*Values)(const TJsonValue &root, TReportContent &out);
    // Its pictures; nullptr for a type whose values are picture enough.
    void (*Pictures)(const TJsonValue &root, TReportContent &out);
};

// The type of the first member of the root that is a document of a known
// type; nullptr when there is none.
const TReportType *ReportTypeOf(const TJsonValue &root);

} // namespace vrs::report
