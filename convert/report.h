// The report of a conversion, as text for people and JSON for tools: the
// fields as taken, each target's fitted values, its errors (over the fit's
// directions, over the stated distribution, under each named light), the
// lobes compared, a grade against stated thresholds, and flags. Nothing in
// it depends on the time or the machine's state: the same input gives the
// same bytes.
#ifndef NAPSHEEN_CONVERT_REPORT_H
#define NAPSHEEN_CONVERT_REPORT_H

#include <string>
#include <vector>

#include "conversion.h"

namespace napsheen::convert {

struct ReportContext {
    FitSettings settings;
    std::vector<std::string> outputs; // the files written for the instance, by name
};

std::string report_text(const Conversion& conversion, const ReportContext& context);
std::string report_json(const Conversion& conversion, const ReportContext& context);

// What no target carries, the same for every instance.
const std::vector<std::string>& not_carried();

} // namespace napsheen::convert

#endif
