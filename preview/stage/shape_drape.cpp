#include <algorithm>
#include <cmath>
#include <vector>

#include "stage/shapes.h"
#include "util/sampling.h"

namespace preview {

namespace {

// The hidden ball, resting on the floor, and the sheet over it; lengths in
// stage units, angles in radians.
constexpr float kBallRadius = 0.8f;
constexpr float kLift = 0.015f;       // the cloth's thickness, keeping it off the ball and the floor
constexpr float kContact = 0.8f;      // polar angle on the ball where the sheet leaves it
constexpr float kHangSlope = 1.3f;    // the skirt's slope below the horizontal as it falls
constexpr float kBend = 0.22f;        // arc length over which the skirt turns to that slope
constexpr float kFloorBend = 0.32f;   // radius of the turn where the skirt meets the floor
constexpr float kFoldDepth = 0.26f;   // depth of the deepest folds, either side of the mean surface
constexpr float kRidgeHeight = 0.1f;  // height of the ridges the folds leave on the floor
constexpr float kFoldOnset = 0.35f;   // arc length over which the folds grow to their depth
constexpr float kRidgeFade = 0.7f;    // arc length over which the ridges on the floor flatten
constexpr float kSideSpread = 0.3f;   // how far the sheet reaches over the floor at a side's middle
constexpr float kCornerSpread = 0.6f;  // and at a corner
constexpr float kSheetTurn = 0.4f;    // turns the corners away from the camera's axis

// The cloth's cross-section below the contact, by arc length from the
// contact: it falls at a steepening slope, turns on to the floor, and lies
// there. Integrated in small steps.
class SkirtProfile {
public:
    struct Point {
        float radius, height;
        float slope;    // below the horizontal
        float grounded; // 0 while falling, 1 once lying on the floor
    };

    SkirtProfile()
    {
        const float radius = kBallRadius + kLift;
        Point p{radius * std::sin(kContact), kBallRadius + radius * std::cos(kContact), kContact, 0.0f};
        float falling = 0.0f; // arc length before the turn on to the floor
        bool turning = false;
        for (int i = 0; i <= kSteps; ++i) {
            points_.push_back(p);
            if (!turning && p.height - kFloorBend * (1.0f - std::cos(p.slope)) <= kLift) {
                turning = true;
                floor_start_ = static_cast<float>(i) * kStep;
                turn_from_ = p.slope;
            }
            if (turning) {
                p.slope = std::fmax(0.0f, p.slope - kStep / kFloorBend);
                p.grounded = 1.0f - p.slope / turn_from_;
                if (p.slope == 0.0f)
                    p.height = kLift;
            } else {
                falling += kStep;
                p.slope = kHangSlope + (kContact - kHangSlope) * std::exp(-falling / kBend);
            }
            p.radius += std::cos(p.slope) * kStep;
            p.height = std::fmax(kLift, p.height - std::sin(p.slope) * kStep);
        }
    }

    Point at(float s) const
    {
        const float x = std::clamp(s / kStep, 0.0f, static_cast<float>(kSteps));
        const int i = std::min(static_cast<int>(x), kSteps - 1);
        const float f = x - static_cast<float>(i);
        const Point a = points_[static_cast<std::size_t>(i)], b = points_[static_cast<std::size_t>(i) + 1];
        const auto mix_of = [f](float u, float v) { return u + (v - u) * f; };
        return {mix_of(a.radius, b.radius), mix_of(a.height, b.height), mix_of(a.slope, b.slope),
                mix_of(a.grounded, b.grounded)};
    }

    // Arc length from the contact to where the cloth starts to turn on to the floor.
    float floor_start() const { return floor_start_; }

    // Arc length from the contact to where it lies flat.
    float floor_reached() const { return floor_start_ + turn_from_ * kFloorBend; }

private:
    static constexpr int kSteps = 2500;
    static constexpr float kStep = 0.002f;
    std::vector<Point> points_;
    float floor_start_ = 0.0f, turn_from_ = 1.0f;
};

// The sheet's edge is a square rounded towards a circle: 0 at the middle of
// a side, 1 at a corner.
float corner_weight(float azimuth)
{
    const float a = azimuth + kSheetTurn;
    const float square = 1.0f / std::fmax(std::fabs(std::cos(a)), std::fabs(std::sin(a)));
    return (square - 1.0f) / (std::sqrt(2.0f) - 1.0f);
}

// A wave with broad crests and troughs and steep flanks, from -1 to 1.
float broad_wave(float phase)
{
    const float s = std::sin(phase);
    return std::copysign(std::pow(std::fabs(s), 0.6f), s);
}

// Folds of uneven depth and spacing around the skirt, from -1 to 1.
float fold(float azimuth)
{
    return 0.72f * broad_wave(6.0f * azimuth + 0.9f * std::sin(2.0f * azimuth + 0.5f)) +
           0.28f * std::sin(11.0f * azimuth + 1.3f);
}

} // namespace

Mesh drape_mesh()
{
    constexpr int kAround = 320, kAlong = 160;
    const SkirtProfile skirt;
    const float radius = kBallRadius + kLift;
    const float on_ball = radius * kContact; // sheet length that lies on the ball
    const float to_floor = on_ball + skirt.floor_reached();
    // The sheet's length from its top to its edge at an azimuth.
    const auto sheet_length = [to_floor](float azimuth) {
        return to_floor + kSideSpread + (kCornerSpread - kSideSpread) * corner_weight(azimuth);
    };

    // One row past the sheet's edge: the hem, turned down through the floor.
    // The sheet lies kLift above the floor, and without the hem a camera ray
    // that passes just under its edge would reach the floor beneath it, where
    // no light gets: a black line along the edge.
    Mesh mesh = grid_mesh(kAround, kAlong + 1, true, [&](int column, int row) {
        const float azimuth = -2.0f * kPi * static_cast<float>(column) / kAround; // outward-facing winding
        const Vec3 out{std::sin(azimuth), 0.0f, std::cos(azimuth)};
        const float corner = corner_weight(azimuth);
        const float sheet = sheet_length(azimuth);
        const bool hem = row > kAlong;
        const float along = sheet * static_cast<float>(std::min(row, kAlong)) / kAlong; // from the top of the sheet
        if (along <= on_ball) {
            const float polar = along / radius;
            return out * (radius * std::sin(polar)) + Vec3{0.0f, kBallRadius + radius * std::cos(polar), 0.0f};
        }
        const float s = along - on_ball;
        const SkirtProfile::Point p = skirt.at(s);
        // Folds push the cloth out and in while it falls, and raise ridges
        // where it lies on the floor; both fade as it spreads out.
        const float onset = 1.0f - std::exp(-(s / kFoldOnset) * (s / kFoldOnset));
        const float fade = std::exp(-std::fmax(0.0f, s - skirt.floor_reached()) / kRidgeFade);
        const float strength = onset * fade * (0.8f + 0.4f * corner);
        const float f = fold(azimuth);
        const float out_by = kFoldDepth * strength * f;
        const float up_by = kRidgeHeight * strength * p.grounded * (f + 1.0f);
        if (hem)
            return out * (p.radius + out_by + kLift) + Vec3{0.0f, -kLift, 0.0f};
        return out * (p.radius + out_by) + Vec3{0.0f, p.height + up_by, 0.0f};
    });
    // The sheet laid flat, seen from above: each point at its distance from
    // the top along its azimuth, the square's sides along u and v; the hem
    // continues past the edge by its own length, so the texture runs on
    // over it instead of smearing.
    const auto hem_length = [&mesh](int column) {
        const auto vertex = [&mesh, column](int row) {
            return mesh.positions[static_cast<std::size_t>(row) * kAround + static_cast<std::size_t>(column % kAround)];
        };
        return length(vertex(kAlong + 1) - vertex(kAlong));
    };
    float longest_hem = 0.0f;
    for (int column = 0; column < kAround; ++column)
        longest_hem = std::fmax(longest_hem, hem_length(column));
    const float half_side = to_floor + kSideSpread + longest_hem; // [0, 1] holds the hem too
    add_grid_uvs(mesh, kAround, kAlong + 1, [&](int column, int row) {
        const float azimuth = -2.0f * kPi * static_cast<float>(column) / kAround;
        float along = sheet_length(azimuth) * static_cast<float>(std::min(row, kAlong)) / kAlong;
        if (row > kAlong)
            along += hem_length(column);
        const float scale = 0.5f / half_side;
        const float square = azimuth + kSheetTurn; // 0 at the middle of a side
        return Point2{0.5f + along * std::sin(square) * scale, 0.5f - along * std::cos(square) * scale};
    });
    compute_smooth_normals(mesh);
    return mesh;
}

} // namespace preview
