/*
 * Finds the base colour, sheen colour and roughness whose reflected light best matches a wanted
 * set, by two nested one-dimensional searches. For each roughness tried, moments folds every
 * sample into a fixed set of weighted sums once, so the inner search over the sheen weight never
 * revisits the samples. fit_colours splits the cost into three independent per-channel quadratics,
 * each built by channel_problem and minimised exactly over its box. minimise drives both searches,
 * outer over roughness and inner over weight.
 */
#include "fit.h"

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "targets.h"

namespace napsheen::convert {

namespace {

// The weighted sums the cost needs at one roughness, with a = body,
// b = body_loss, s = sheen and y napSheen's reflected light per channel.
struct Moments {
    double aa = 0, ab = 0, bb = 0, as = 0, bs = 0, ss = 0;
    std::array<double, 3> ay{}, by{}, sy{}, yy{};
};

// wanted must hold one colour per sample, indexed like samples. Calling terms for every sample is
// the costly part of a fit, and every weight tried at this roughness reuses the sums.
Moments moments(TermsFunction terms, double roughness, const SampleSet& samples, const std::vector<Color3>& wanted)
{
    Moments m;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double w = samples[i].weight;
        const TargetTerms t = terms(roughness, samples[i].directions);
        m.aa += w * t.body * t.body;
        m.ab += w * t.body * t.body_loss;
        m.bb += w * t.body_loss * t.body_loss;
        m.as += w * t.body * t.sheen;
        m.bs += w * t.body_loss * t.sheen;
        m.ss += w * t.sheen * t.sheen;
        for (int c = 0; c < 3; ++c) {
            const double y = wanted[i][c];
            m.ay[c] += w * t.body * y;
            m.by[c] += w * t.body_loss * y;
            m.sy[c] += w * t.sheen * y;
            m.yy[c] += w * y * y;
        }
    }
    return m;
}

// One channel's cost in (base, sheen): base^2 AA + 2 base sheen AS + sheen^2 SS - 2 base AY - 2 sheen SY + YY.
struct ChannelProblem {
    double aa, as, ss, ay, sy, yy;

    double cost(double base, double sheen) const
    {
        return base * base * aa + 2.0 * base * sheen * as + sheen * sheen * ss - 2.0 * base * ay - 2.0 * sheen * sy + yy;
    }
    // The minimiser along base for a fixed sheen, clamped to [0, 1]; with aa 0 there is no
    // curvature along base, and 0 is taken.
    double best_base(double sheen) const { return aa > 0.0 ? std::clamp((ay - sheen * as) / aa, 0.0, 1.0) : 0.0; }
    double best_sheen(double base, double high) const
    {
        return ss > 0.0 ? std::clamp((sy - base * as) / ss, 0.0, high) : 0.0;
    }
};

struct ChannelSolution {
    double base = 0.0, sheen = 0.0, cost = 0.0;
};

// The least cost with base in [0, 1] and sheen in [0, high]: the free
// minimum when it lies inside the box, else the best of the four edges,
// each minimised along itself (the cost is convex).
ChannelSolution solve_box(const ChannelProblem& p, double high)
{
    // A zero or tiny determinant means the base and sheen terms are nearly proportional, so the
    // free minimum is not unique; the bound is relative to aa*ss, and 1e-300 keeps it positive
    // when that product is 0.
    const double determinant = p.aa * p.ss - p.as * p.as;
    if (determinant > 1e-18 * (p.aa * p.ss + 1e-300)) {
        // Cramer's rule on the normal equations [aa as; as ss] (base, sheen) = (ay, sy).
        const double base = (p.ay * p.ss - p.sy * p.as) / determinant;
        const double sheen = (p.sy * p.aa - p.ay * p.as) / determinant;
        if (base >= 0.0 && base <= 1.0 && sheen >= 0.0 && sheen <= high)
            return {base, sheen, p.cost(base, sheen)};
    }
    // Otherwise the minimum lies on an edge: fixing one variable at a bound and clamping the
    // other's one-dimensional minimum gives that edge's best, and the least of the four wins.
    ChannelSolution best{0.0, 0.0, std::numeric_limits<double>::infinity()};
    const auto consider = [&](double base, double sheen) {
        const double cost = p.cost(base, sheen);
        if (cost < best.cost)
            best = {base, sheen, cost};
    };
    for (double base : {0.0, 1.0})
        consider(base, p.best_sheen(base, high));
    for (double sheen : {0.0, high})
        consider(p.best_base(sheen), sheen);
    return best;
}

// Folds the layer's darkening into the base term: per sample the model gives base * (body - weight
// * body_loss) + sheen * sheen_term, so aa becomes aa - 2 weight ab + weight^2 bb, and as and ay
// lose weight times bs and by; ss, sy and yy do not involve base.
ChannelProblem channel_problem(const Moments& m, int c, double weight)
{
    return {m.aa - 2.0 * weight * m.ab + weight * weight * m.bb, m.as - weight * m.bs, m.ss, m.ay[c] - weight * m.by[c],
            m.sy[c], m.yy[c]};
}

// The best colours when the sheen's largest channel is `weight`: one channel
// at that value, the others free below it.
struct ColourFit {
    Color3 base, sheen;
    double cost = std::numeric_limits<double>::infinity();
};

ColourFit fit_colours(const Moments& m, double weight)
{
    ColourFit best;
    // Each channel in turn is pinned at weight, so the sheen colour's largest channel is exactly
    // weight while the others stay in [0, weight]; once weight is fixed the channels are
    // independent and their costs add.
    for (int top = 0; top < 3; ++top) {
        ColourFit candidate;
        candidate.cost = 0.0;
        for (int c = 0; c < 3; ++c) {
            const ChannelProblem problem = channel_problem(m, c, weight);
            ChannelSolution solution;
            if (c == top) {
                const double base = problem.best_base(weight);
                solution = {base, weight, problem.cost(base, weight)};
            } else {
                solution = solve_box(problem, weight);
            }
            candidate.base[c] = solution.base;
            candidate.sheen[c] = solution.sheen;
            candidate.cost += solution.cost;
        }
        if (candidate.cost < best.cost)
            best = candidate;
    }
    return best;
}

// The argument of the least value of f over [low, high]: the best of `steps`
// + 1 evenly spaced points, then golden-section search between its
// neighbours. Returns the argument and its value.
template <typename Value>
std::pair<double, Value> minimise(const std::function<Value(double)>& f, const std::function<double(const Value&)>& cost,
                                  double low, double high, int steps)
{
    double best_x = low;
    Value best = f(low);
    for (int i = 1; i <= steps; ++i) {
        const double x = low + (high - low) * i / steps;
        Value value = f(x);
        if (cost(value) < cost(best)) {
            best = value;
            best_x = x;
        }
    }
    const double step = (high - low) / steps;
    // The bracket spans one grid step on each side of the best grid point, clipped to [low, high].
    // With 50 steps on [0, 1] it is 0.04 wide, and since each iteration keeps 0.618 of it, 27
    // iterations bring it below 1e-7.
    double a = std::max(low, best_x - step), b = std::min(high, best_x + step);
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double x1 = b - ratio * (b - a), x2 = a + ratio * (b - a);
    Value f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 40 && b - a > 1e-7; ++i) {
        // Keeps the side holding the smaller value and reuses the surviving interior point and its
        // value, so each iteration calls f once.
        if (cost(f1) < cost(f2)) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - ratio * (b - a);
            f1 = f(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + ratio * (b - a);
            f2 = f(x2);
        }
    }
    // The grid's best can still beat both final interior points, so they replace it only if
    // strictly cheaper.
    for (auto [x, value] : {std::pair<double, Value>{x1, f1}, std::pair<double, Value>{x2, f2}})
        if (cost(value) < cost(best)) {
            best = value;
            best_x = x;
        }
    return {best_x, best};
}

std::vector<Color3> napsheen_values(const NapSheenMaterial& material, const SampleSet& samples)
{
    std::vector<Color3> values;
    values.reserve(samples.size());
    for (const Sample& sample : samples)
        values.push_back(napsheen_reflected(material, sample.directions));
    return values;
}

} // namespace

SheenFit fit_sheen(TermsFunction terms, const NapSheenMaterial& material, const SampleSet& samples)
{
    return fit_to(terms, samples, napsheen_values(material, samples));
}

SheenFit fit_to(TermsFunction terms, const SampleSet& samples, const std::vector<Color3>& wanted)
{
    const auto colour_cost = [](const ColourFit& fit) { return fit.cost; };
    const auto at_roughness = [&](double roughness) {
        const Moments m = moments(terms, roughness, samples, wanted);
        return minimise<ColourFit>([&](double weight) { return fit_colours(m, weight); }, colour_cost, 0.0, 1.0, 50)
            .second;
    };
    const auto [roughness, colours] =
        minimise<ColourFit>(at_roughness, colour_cost, kMinRoughness, kMaxRoughness, 33);
    return {colours.base, colours.sheen, roughness};
}

double relative_error(TermsFunction terms, const SheenFit& fit, const NapSheenMaterial& material,
                      const SampleSet& samples)
{
    double difference = 0.0, reference = 0.0;
    for (const Sample& sample : samples) {
        const Color3 wanted = napsheen_reflected(material, sample.directions);
        const Color3 got = reflected(terms(fit.roughness, sample.directions), fit.base_color, fit.sheen_color);
        difference += sample.weight * squared_norm(got - wanted);
        reference += sample.weight * squared_norm(wanted);
    }
    // Against a black napSheen there is no scale to divide by: an exact match counts as 0 and
    // anything else as infinite.
    if (reference == 0.0)
        return difference == 0.0 ? 0.0 : std::numeric_limits<double>::infinity();
    return std::sqrt(difference / reference);
}

} // namespace napsheen::convert
