// The ZMT window's fields in its order, and where the "whmeter" document
// keeps each value.
#include "report/zmt/zmt_report.h"

#include "report/report_values.h"

namespace vrs::report {

namespace {

TTable Identifiers(const TJsonValue &root)
{
    static const std::vector<TIdentifierRow> rows = {
        {"Собственный ID", "ЗМТ", "whmeter.id"},
        {"ID приложения", "ЗМТ", "whmeter.app_id"},
    };
    return IdentifierTable(root, rows, THexStyle::Plain);
}

const std::vector<TPageSpec> &Pages()
{
    // The group box's check mark switches everything inside it.
    static const std::vector<TPageSpec> pages = {
        {"", {}, {
            {"", {
                {"Контроллер электросчетчиков", "whmeter.en", ShowYesNo},
            }},
            {"", {
                {"Наименование", "whmeter.name", ShowText},
                {"Пароль", "whmeter.psw", ShowText},
                {"Пароль по умолчанию", "whmeter.psw_def", ShowYesNo},
            }, Identifiers, {"whmeter.en"}},
        }},
    };
    return pages;
}

} // namespace

void AddZmtValues(const TJsonValue &root, TReportContent &out)
{
    AddPages(root, Pages(), out);
}

} // namespace vrs::report
