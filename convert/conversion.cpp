#include "conversion.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "number_text.h"

namespace napsheen::convert {

namespace {

constexpr double kDegrees = kPi / 180.0;

SheenFit written(const SheenFit& fit)
{
    SheenFit out;
    for (int c = 0; c < 3; ++c) {
        out.base_color[c] = written_value(fit.base_color[c]);
        out.sheen_color[c] = written_value(fit.sheen_color[c]);
    }
    // Without a sheen the roughness means nothing; write one value, not the search's leftover.
    out.roughness = max_component(out.sheen_color) > 0.0 ? written_value(fit.roughness) : 1.0;
    return out;
}

const char* const kChannels[] = {"R", "G", "B"};

std::string channel_list(const std::vector<int>& channels)
{
    std::string text;
    for (std::size_t i = 0; i < channels.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == channels.size() ? " and " : ", ") + kChannels[channels[i]];
    return text;
}

std::vector<Flag> fit_flags(const SheenFit& fit, const NapSheenMaterial& material)
{
    std::vector<Flag> flags;
    std::vector<int> zero_base, full_base, full_sheen;
    for (int c = 0; c < 3; ++c) {
        if (fit.base_color[c] == 0.0 && material.diffuse_color[c] > 0.0)
            zero_base.push_back(c);
        if (fit.base_color[c] >= 1.0)
            full_base.push_back(c);
        if (fit.sheen_color[c] >= 1.0)
            full_sheen.push_back(c);
    }
    if (!zero_base.empty())
        flags.push_back({"base_zero", "the base colour is 0 in " + channel_list(zero_base) +
                                          ": the sheen carries the body's colour, and the base has none of its own"});
    if (!full_base.empty())
        flags.push_back({"bound", "the base colour reached its bound 1 in " + channel_list(full_base)});
    if (!full_sheen.empty())
        flags.push_back({"bound", "the sheen colour reached its bound 1 in " + channel_list(full_sheen) +
                                      ": the target's sheen cannot be as bright as napSheen's"});
    if (max_component(fit.sheen_color) > 0.0) {
        if (fit.roughness <= kMinRoughness * 1.001)
            flags.push_back({"bound", "the sheen roughness reached its lower bound " + decimal(kMinRoughness)});
        else if (fit.roughness >= kMaxRoughness * 0.999)
            flags.push_back({"bound", "the sheen roughness reached its upper bound 1: a wider sheen would fit better"});
    }
    return flags;
}

std::vector<LobeComparison> compare_lobes(const NapSheenMaterial& material, const TargetModel* model,
                                          const SheenFit* fit)
{
    std::vector<LobeComparison> lobes;
    for (const LobeProbe& probe : lobe_probes()) {
        LobeComparison c;
        c.napsheen = luminance(napsheen_reflected(material, probe.directions));
        if (model != nullptr)
            c.target =
                luminance(reflected(model->terms(fit->roughness, probe.directions), fit->base_color, fit->sheen_color));
        lobes.push_back(c);
    }
    return lobes;
}

} // namespace

const std::vector<LobeProbe>& lobe_probes()
{
    static const std::vector<LobeProbe> probes = {
        {"retro", "head-on retro",
         {direction_at(0.0, 0.0), direction_at(0.0, 0.0)}},
        {"horizon", "horizon",
         {direction_at(80.0 * kDegrees, 0.0), direction_at(0.0, 0.0)}},
        {"rim", "rim",
         {direction_at(80.0 * kDegrees, 0.0), direction_at(55.0 * kDegrees, kPi)}},
    };
    return probes;
}

const std::vector<Grade>& grades()
{
    static const std::vector<Grade> all = {
        {'A', 0.02, "the same look"},
        {'B', 0.10, "close: side by side, a trained eye sees the difference"},
        {'C', 0.25, "the character kept; the balance of the lobes differs"},
        {'D', 0.40, "a stand-in: retune it by eye in the target"},
        {'F', std::numeric_limits<double>::infinity(), "the target cannot carry this look"},
    };
    return all;
}

const Grade& grade_of(double error)
{
    for (const Grade& grade : grades())
        if (error <= grade.up_to)
            return grade;
    return grades().back(); // NaN
}

double written_value(double value)
{
    if (!(std::fabs(value) >= 1e-5))
        return 0.0;
    const double scale = std::pow(10.0, 3 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    return std::round(value * scale) / scale;
}

Conversion convert_instance(const SourceInstance& source, const FitSettings& settings)
{
    const SampleSet stated = hemisphere_samples(settings.samples);
    const SampleSet studio =
        settings.studio_lights.empty() ? SampleSet{} : studio_samples(settings.studio_lights, kSphereGrid);
    const SampleSet& fitted_over = settings.studio_lights.empty() ? stated : studio;
    std::vector<SampleSet> under_lights;
    for (const NamedLight& light : named_lights())
        under_lights.push_back(sphere_under_light(light.angle_degrees, light.elevation_degrees, kSphereGrid));

    Conversion conversion{source, {}, compare_lobes(source.material, nullptr, nullptr)};
    for (const TargetModel& model : target_models()) {
        TargetResult result;
        result.model = &model;
        result.fit = written(fit_sheen(model.terms, source.material, fitted_over));
        result.error = relative_error(model.terms, result.fit, source.material, fitted_over);
        result.stated_error = relative_error(model.terms, result.fit, source.material, stated);
        for (const SampleSet& lit : under_lights)
            result.light_errors.push_back(relative_error(model.terms, result.fit, source.material, lit));
        result.lobes = compare_lobes(source.material, &model, &result.fit);
        if (model.id == TargetId::open_pbr)
            result.materialx_glsl_error =
                relative_error(open_pbr_materialx_glsl_terms, result.fit, source.material, fitted_over);
        result.grade = &grade_of(result.error);
        result.flags = fit_flags(result.fit, source.material);
        conversion.targets.push_back(std::move(result));
    }
    return conversion;
}

const TargetResult& result_for(const Conversion& conversion, TargetId id)
{
    for (const TargetResult& result : conversion.targets)
        if (result.model->id == id)
            return result;
    throw std::logic_error("no result for that target");
}

} // namespace napsheen::convert
