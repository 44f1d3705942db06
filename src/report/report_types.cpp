/*
 * Matches a parsed document to one of three known report types by its root member. The caller then
 * uses that type's builders for its tables and pictures.
 */
#include "report/report_types.h"

#include "report/ntrv/ntrv_report.h"
#include "report/plm/plm_report.h"
#include "report/zmt/zmt_report.h"

namespace vrs::report {

const TReportType *ReportTypeOf(const TJsonValue &root)
{
    // Static, so the returned pointer stays valid after the call.
    static const TReportType types[] = {
        {"asudd", QStringLiteral("ПЛМ-3"), QStringLiteral("Конфигурация ПЛМ"), AddPlmValues, AddPlmPictures},
        {"ntrv", QStringLiteral("НТРВ-3"), QStringLiteral("Контроллер видеофиксации"), AddNtrvValues,
         AddNtrvPictures},
        {"whmeter", QStringLiteral("ЗМТ"), QStringLiteral("Контроллер электросчетчиков"), AddZmtValues, nullptr},
    };
    if (!root.isObject())
        return nullptr;
    // The root's own key order decides: when two known keys are present, the one keys() lists
    // first wins. A known key whose value is not an object is skipped.
    for (const QString &key : root.keys())
        for (const TReportType &type : types)
            if (key == QLatin1String(type.RootKey) && root.find(key)->isObject())
                return &type;
    return nullptr;
}

} // namespace vrs::report
