#include "content/cars/car_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "content/cars/car_mesh.h"
#include "content/tracks/track_layout.h"

namespace dh {
namespace {

// What the garage shows at upgrade level L (the menu's rules for its catalogue figures).
float shownVelocity(const CarFigures& f, int level) { return f.velocity * 10.0f + static_cast<float>(5 * level - 5); }
double shownControl(const CarFigures& f, int level) {
    const float c = f.control + f.escalation * static_cast<float>(level - 1);
    return std::nearbyint(static_cast<double>(c) * 10.0) / 10.0;
}

TEST(CarDesigns, WhatTheGarageShowsAsBetterIsBetterInTheRace) {
    const auto& cars = carDesigns();
    for (int a = 0; a < kCarCount; ++a)
        for (int b = 0; b < kCarCount; ++b)
            for (int la = 1; la <= 12; ++la)
                for (int lb = 1; lb <= 12; ++lb) {
                    const CarFigures& fa = cars[static_cast<std::size_t>(a)].figures;
                    const CarFigures& fb = cars[static_cast<std::size_t>(b)].figures;
                    if (shownVelocity(fa, la) > shownVelocity(fb, lb)) {
                        ASSERT_GT(raceSpeedCap(a, la), raceSpeedCap(b, lb)) << a << "@" << la << " vs " << b << "@" << lb;
                    }
                    if (shownControl(fa, la) > shownControl(fb, lb)) {
                        ASSERT_GT(raceSteering(a, la), raceSteering(b, lb)) << a << "@" << la << " vs " << b << "@" << lb;
                    }
                }
    // The speed the garage shows is ten times the race's cap.
    for (int n = 0; n < kCarCount; ++n)
        for (int level = 1; level <= 10; ++level)
            EXPECT_FLOAT_EQ(shownVelocity(cars[static_cast<std::size_t>(n)].figures, level), 10.0f * raceSpeedCap(n, level));
}

TEST(CarDesigns, EveryCarCanTakeTheTightestCurveAtFullSteer) {
    // Tracks keep curve centre lines at 30 m or more on a 16 m road: the inner lane runs at about
    // 26 m. The player steers with full lock or none, so full lock must turn clearly tighter.
    for (int n = 0; n < kCarCount; ++n) {
        const CarLayout l = carLayout(carDesigns()[static_cast<std::size_t>(n)].look);
        const float wheelbase = l.wheels[0].z - l.wheels[2].z;
        const float radius = wheelbase / std::tan(glm::radians(raceSteering(n, 1)));
        EXPECT_LT(radius, 18.0f) << "car " << n;
        EXPECT_GT(radius, 5.0f) << "car " << n << " would spin";
        const CarDriving d = carDriving(n);
        EXPECT_GT(d.motorForce, 0.0f);
        EXPECT_GT(d.error, 0.0f);
        // Fits a grid slot (4 m columns, 7 m rows) and the 10 m minimum road.
        EXPECT_LE(l.width, 2.2f);
        EXPECT_LE(l.length, 4.6f);
    }
}

TEST(CarDesigns, EveryCarLooksDifferent) {
    std::set<std::tuple<int, float, float, float>> looks;
    std::set<std::tuple<int, float, float>> shapes;
    for (const CarDesign& d : carDesigns()) {
        looks.insert({static_cast<int>(d.look.shape), d.look.paint.x, d.look.paint.y, d.look.paint.z});
        shapes.insert({static_cast<int>(d.look.shape), d.look.length, d.look.width});
    }
    EXPECT_EQ(looks.size(), static_cast<std::size_t>(kCarCount));
    EXPECT_EQ(shapes.size(), static_cast<std::size_t>(kCarCount));
}

// The bridges' headroom is worked out from it.
TEST(CarDesigns, NoCarIsTallerThanTheRoofABridgeIsMadeFor) {
    for (const CarDesign& d : carDesigns()) EXPECT_LE(carLayout(d.look).roof, TrackMetrics::kCarRoof) << "car " << d.number;
}

TEST(CarMeshes, ClosedFacesPointOutwardAndStayInsideTheLayout) {
    for (const CarDesign& d : carDesigns()) {
        const CarMeshes m = buildCarMeshes(d.look);
        const CarLayout l = carLayout(d.look);
        for (const MeshRef& mesh : {m.body, m.trim, m.wheel, m.flame, m.burst, m.stars}) {
            ASSERT_GT(mesh->triangleCount(), 0u) << mesh->name;
            for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
                const Vertex& a = mesh->vertices[mesh->indices[t]];
                const Vertex& b = mesh->vertices[mesh->indices[t + 1]];
                const Vertex& c = mesh->vertices[mesh->indices[t + 2]];
                EXPECT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0.0f)
                    << mesh->name << " triangle " << t / 3;
            }
        }
        EXPECT_LE(m.body->boundsMax.y, l.roof);
        EXPECT_GE(m.body->boundsMin.y, d.look.clearance - 1e-4f);
        EXPECT_NEAR(m.body->boundsMax.z - m.body->boundsMin.z, d.look.length, 1e-4f);
        EXPECT_LE(m.cabin->boundsMax.y, l.roof + 1e-4f);
        EXPECT_NEAR(m.wheel->boundsMax.y, d.look.wheelRadius, 1e-4f);
    }
}

}  // namespace
}  // namespace dh
