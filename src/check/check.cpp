/*
 * Dispatches a document's root to each device type's rules. The table pairs a root key with its
 * check function, and CheckDocument runs each check on its object member, appending to one
 * findings list in table order.
 */
#include "check/check.h"

#include "check/ntrv/ntrv_rules.h"
#include "check/plm/plm_rules.h"
#include "check/zmt/zmt_rules.h"

namespace vrs {

namespace {

// Each document type's rules, by the root key of its documents.
struct TDocumentRules {
    const char *RootKey;
    void (*Check)(const TJsonValue &member, TFindings &out);
};

const TDocumentRules kDocumentRules[] = {
    {"asudd", check::CheckPlm},
    {"ntrv", check::CheckNtrv},
    {"whmeter", check::CheckZmt},
};

} // namespace

TFindings CheckDocument(const TJsonValue &root)
{
    TFindings findings;
    // A root that is not an object has no members to look up, so the result is empty.
    if (!root.isObject())
        return findings;
    for (const TDocumentRules &rules : kDocumentRules) {
        const TJsonValue *member = root.find(QLatin1String(rules.RootKey));
        if (member && member->isObject())
            rules.Check(*member, findings);
    }
    return findings;
}

} // namespace vrs
