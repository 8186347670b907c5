/*
 * Builds the report of one conversion twice from the same Conversion and ReportContext:
 * report_text lays out padded columns for people, and report_json writes an insertion-ordered JSON
 * object for tools. Both read the shared tables named_lights(), lobe_probes() and grades(). Both
 * index each target's light_errors and lobes, and the conversion's napsheen_lobes, by position in
 * those tables, so those vectors must have the tables' lengths and order. The file-local helpers
 * pad columns, describe the sample distribution, format lobe ratios and strip trailing spaces.
 */
#include "report.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "number_text.h"

namespace napsheen::convert {

namespace {

using Json = nlohmann::ordered_json;

// Pads to `width` with spaces. Text already that wide or wider still gets one space, so adjacent
// columns never touch: padded("errors", 9) adds three spaces, and a 12-character label padded to 9
// gets one.
std::string padded(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// An empty studio list means the fit used the stated hemisphere distribution, so it is described
// by its sample count. Otherwise each studio light is listed as (angle, elevation, weight).
std::string distribution_text(const FitSettings& settings)
{
    if (settings.studio_lights.empty())
        return std::to_string(settings.samples) +
               " (view, light) pairs: the view cosine-weighted over the hemisphere, the light uniform over it";
    std::string text = "a sphere under the studio's lights (angle, elevation, weight):";
    for (const WeightedLight& light : settings.studio_lights)
        text += " (" + decimal(light.angle_degrees) + ", " + decimal(light.elevation_degrees) + ", " +
                decimal(light.weight) + ")";
    return text;
}

// Gives "-" when both luminances are zero or less, and "inf" when only napSheen's is. Otherwise it
// gives target / napSheen to two places, so 0.1 over 0.2 gives "0.50".
std::string ratio_text(const LobeComparison& lobe)
{
    if (lobe.napsheen <= 0.0)
        return lobe.target <= 0.0 ? "-" : "inf";
    return fixed(lobe.target / lobe.napsheen, 2);
}

// Drops the spaces before each line break and at the very end, keeping every line break, including
// a final one. Empty lines pass through as bare line breaks.
std::string without_trailing_spaces(const std::string& text)
{
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::size_t last = end;
        while (last > start && text[last - 1] == ' ')
            --last;
        out.append(text, start, last - start);
        if (end < text.size())
            out += '\n';
        start = end + 1;
    }
    return out;
}

Json color_json(const Color3& c) { return Json::array({c.r, c.g, c.b}); }

Json flags_json(const std::vector<Flag>& flags)
{
    Json list = Json::array();
    for (const Flag& flag : flags)
        list.push_back({{"key", flag.key}, {"message", flag.message}});
    return list;
}

} // namespace

// A function-local static built on the first call. Each caller gets a reference to the same list,
// so both reports print identical lines.
const std::vector<std::string>& not_carried()
{
    static const std::vector<std::string> lines = {
        "the result's alpha (ambient_scale's alpha + 1): the targets are opaque",
        "light_mode and the light list: a target is lit by every light of its scene",
        "napSheen reflects indirect light through diffuse_color alone; the targets' sheen reflects the "
        "environment too",
        "napSheen's retro lobe is brightest with the light behind the viewer, where the standards' sheen is "
        "weakest (it is zero where the half vector meets the normal)",
    };
    return lines;
}

// Appends the sections in a fixed order: fields, distribution and error definition, fitted values,
// errors, lobes, the grade table, flags, what is not carried, and the outputs. Trailing padding is
// removed at the end.
std::string report_text(const Conversion& conversion, const ReportContext& context)
{
    const SourceInstance& source = conversion.source;
    std::string t = "napSheen instance \"" + source.name + "\" (" + source.file + ":" + std::to_string(source.line) +
                    ":" + std::to_string(source.column) + ")\n\nFields\n";
    for (const auto& [name, value] : source.fields)
        t += "  " + padded(name, 18) + value + "\n";

    t += "\nFitted over " + distribution_text(context.settings) + ".\n";
    t += "Error: relative RMS difference of the reflected light (RGB), sqrt(sum |target - napSheen|^2 / sum "
         "|napSheen|^2);\nthe ambient term is carried exactly, as an emission, and left out.\n\n";

    t += "  " + padded("fitted values", 24) + padded("base colour", 26) + padded("sheen colour", 26) +
         "sheen roughness\n";
    for (const TargetResult& r : conversion.targets)
        t += "  " + padded(r.model->label, 24) + padded(space_separated(r.fit.base_color), 26) +
             padded(space_separated(r.fit.sheen_color), 26) + decimal(r.fit.roughness) + "\n";

    // With studio lights, the first error column is the studio fit and an extra "stated" column
    // follows. The named-light columns come next, in named_lights() order.
    const bool studio = !context.settings.studio_lights.empty();
    t += "\n  " + padded("errors", 24) + padded(studio ? "studio" : "fitted", 9) + (studio ? padded("stated", 9) : "");
    for (const NamedLight& light : named_lights())
        t += padded(light.key, 9);
    t += "grade\n";
    for (const TargetResult& r : conversion.targets) {
        t += "  " + padded(r.model->label, 24) + padded(fixed(r.error, 3), 9) +
             (studio ? padded(fixed(r.stated_error, 3), 9) : "");
        // light_errors is printed in stored order, so it has to line up with the named-light
        // headings printed above.
        for (double e : r.light_errors)
            t += padded(fixed(e, 3), 9);
        t += std::string(1, r.grade->letter) + "  " + r.grade->meaning + "\n";
    }
    // Only targets that carry a MaterialX GLSL error get this extra line.
    for (const TargetResult& r : conversion.targets)
        if (r.materialx_glsl_error)
            t += "  " + std::string(r.model->label) + " as MaterialX 1.39's GLSL renders it (its base darkened at "
                 "grazing view): " + fixed(*r.materialx_glsl_error, 3) + "\n";
    t += std::string("  ") + (studio ? "studio: over the studio's lights; stated: over the stated distribution;"
                                     : "fitted: over the directions above;") +
         "\n  camera, side, rim: a sphere under one distant light at the camera, 90 deg to its left, or 135 deg\n"
         "  round behind it (the rim).\n";

    t += "\nLobes: luminance of the reflected light, and target / napSheen\n  " + padded("", 15) +
         padded("napSheen", 10);
    for (const TargetResult& r : conversion.targets)
        t += padded(r.model->label, 24);
    t += "\n";
    // Each probe row takes napSheen's luminance from conversion.napsheen_lobes and each target's
    // luminance from its own lobes, both at the probe's index.
    for (std::size_t i = 0; i < lobe_probes().size(); ++i) {
        t += "  " + padded(lobe_probes()[i].label, 15) + padded(fixed(conversion.napsheen_lobes[i].napsheen, 4), 10);
        for (const TargetResult& r : conversion.targets)
            t += padded(fixed(r.lobes[i].target, 4) + " (" + ratio_text(r.lobes[i]) + ")", 24);
        t += "\n";
    }
    t += "  head-on retro: view and light along the normal; horizon: view 80 deg from the normal, light along\n"
         "  it; rim: view 80 deg from the normal, light 135 deg round from the view, behind the far side.\n";

    t += "\nGrades, by the fitted error\n";
    // F's row does not use its own up_to: it shows "above" the up_to of the second-to-last entry
    // in grades(). Every other grade shows "up to" its own bound.
    for (const Grade& g : grades())
        t += std::string("  ") + g.letter + "  " +
             padded(g.letter == 'F' ? "above " + fixed(grades()[grades().size() - 2].up_to, 2)
                                    : "up to " + fixed(g.up_to, 2),
                    12) +
             g.meaning + "\n";
    t += "\nFlags\n";
    // Set when any source or target flag is printed, so that an empty section reads "none".
    bool flagged = false;
    for (const Flag& flag : source.flags) {
        t += "  [" + flag.key + "] " + flag.message + "\n";
        flagged = true;
    }
    for (const TargetResult& r : conversion.targets)
        for (const Flag& flag : r.flags) {
            t += "  [" + flag.key + "] " + r.model->label + ": " + flag.message + "\n";
            flagged = true;
        }
    if (!flagged)
        t += "  none\n";
    t += "\nNot carried by any target\n";
    for (const std::string& line : not_carried())
        t += "  - " + line + "\n";
    // run_conversion lists the instance's files here, its two reports included, so the line is
    // absent only when no file is written.
    if (!context.outputs.empty()) {
        t += "\nWritten:";
        for (const std::string& output : context.outputs)
            t += " " + output;
        t += "\n";
    }
    return without_trailing_spaces(t);
}

// Puts the same content as report_text into an ordered_json, so keys keep insertion order. The
// same conversion and context therefore dump to the same bytes.
std::string report_json(const Conversion& conversion, const ReportContext& context)
{
    const SourceInstance& source = conversion.source;
    Json j;
    j["instance"] = source.name;
    j["source"] = {{"file", source.file}, {"line", source.line}, {"column", source.column}};
    Json fields = Json::object();
    for (const auto& [name, value] : source.fields)
        fields[name] = value;
    j["fields"] = fields;

    Json fit;
    // Uses the same empty-list test as distribution_text to label the fit "stated" or "studio".
    fit["distribution"] = context.settings.studio_lights.empty() ? "stated" : "studio";
    fit["description"] = distribution_text(context.settings);
    fit["samples"] = context.settings.samples;
    Json studio = Json::array();
    for (const WeightedLight& light : context.settings.studio_lights)
        studio.push_back({{"angle", light.angle_degrees}, {"elevation", light.elevation_degrees}, {"weight", light.weight}});
    fit["studio_lights"] = studio;
    fit["error"] = "relative RMS difference of the reflected light (RGB); the ambient term left out";
    j["fit"] = fit;

    Json lights = Json::array();
    for (const NamedLight& light : named_lights())
        lights.push_back({{"key", light.key}, {"angle", light.angle_degrees}, {"elevation", light.elevation_degrees}});
    j["named_lights"] = lights;
    Json grade_list = Json::array();
    for (const Grade& g : grades())
        grade_list.push_back({{"grade", std::string(1, g.letter)},
                              {"up_to", g.letter == 'F' ? Json(nullptr) : Json(g.up_to)},
                              {"meaning", g.meaning}});
    j["grades"] = grade_list;

    Json targets = Json::object();
    for (const TargetResult& r : conversion.targets) {
        Json t;
        t["label"] = r.model->label;
        t["base_color"] = color_json(r.fit.base_color);
        t["sheen_color"] = color_json(r.fit.sheen_color);
        t["sheen_roughness"] = r.fit.roughness;
        t["error"] = written_value(r.error);
        t["stated_error"] = written_value(r.stated_error);
        Json per_light = Json::object();
        // Per-light errors are keyed by each named light's key, at the same index as in
        // light_errors.
        for (std::size_t i = 0; i < named_lights().size(); ++i)
            per_light[named_lights()[i].key] = written_value(r.light_errors[i]);
        t["light_errors"] = per_light;
        if (r.materialx_glsl_error)
            t["materialx_glsl_error"] = written_value(*r.materialx_glsl_error);
        Json lobes = Json::object();
        for (std::size_t i = 0; i < lobe_probes().size(); ++i) {
            const LobeComparison& lobe = r.lobes[i];
            lobes[lobe_probes()[i].key] = {
                {"napsheen", written_value(lobe.napsheen)},
                {"target", written_value(lobe.target)},
                {"ratio", lobe.napsheen > 0.0 ? Json(written_value(lobe.target / lobe.napsheen)) : Json(nullptr)}};
        }
        t["lobes"] = lobes;
        t["grade"] = std::string(1, r.grade->letter);
        t["flags"] = flags_json(r.flags);
        // Targets are keyed by their model key, so a later target with the same key replaces an
        // earlier one.
        targets[r.model->key] = t;
    }
    j["targets"] = targets;
    j["flags"] = flags_json(source.flags);
    j["not_carried"] = not_carried();
    j["outputs"] = context.outputs;
    return j.dump(2) + "\n";
}

} // namespace napsheen::convert
