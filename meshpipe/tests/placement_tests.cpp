/*
 * Parses boxes with different sizes, transforms and settings and checks where their instances land
 * on the build plate. Placed coordinates have their origin at the plate's centre, while the
 * document counts from a corner, so an uncentred box at 0, 0 starts at -142.5, -75. Accepted
 * models are set down on the plate at height 0. The bounds are checked before centring, so
 * centring cannot rescue a model that lies outside.
 */
#include <gtest/gtest.h>

#include <zaziv/mesh.h>

#include <meshpipe_support/model_xml.h>

#include "filtertypes.h"
#include "parse_model.h"

namespace {

namespace mp = MS3DPrintDriver_Render_Filter;
using meshpipe_support::boxModel;
using meshpipe_tests::parseModel;

// Centring is on by default, so its key is written only to turn it off, and the raft key only to
// ask for one. With no raft and centring on, the settings stay an empty value.
Json::Value settingsOf(bool raft, bool centre) {
    Json::Value settings;
    if (raft) settings["psk3d:Job3DRaft"] = "psk3d:RaftIncluded";
    if (!centre) settings["vwk3d:JobVWKAutoCentering"] = "vwk3d:AutoCenterNo";
    return settings;
}

// Where one box lands: the lowest corner of its placed box, or the code the
// parse failed with.
TEST(Placement, BoxesLandOnThePlateOrAreRefused) {
    // The six coordinates are two opposite corners of the box in document millimetres. The
    // expected corner is read only for accepted cases; refused ones leave it at zero.
    struct Case {
        const char* what;
        double x0, y0, z0, x1, y1, z1;
        const char* transform;
        bool raft;
        bool centre;
        HRESULT result;
        float cornerX, cornerY, cornerZ;
    };
    // The plate is 285 mm wide, so its left edge is at -142.5 and a width of 285.1 is refused. A
    // raft moves the corner in by 4 mm, from -142.5 to -138.5 and from -75 to -71, and takes
    // height, so 155 mm no longer fits. The last three numbers of a transform are the shift: 30
    // and 40 give -142.5 + 30 = -112.5 and -75 + 40 = -35, while the 50 in height is lost when the
    // box is set down.
    const Case cases[] = {
        {"a cube at the corner", 0, 0, 0, 20, 20, 20, "", false, false, S_OK, -142.5f, -75, 0},
        {"a cube at the corner, centred", 0, 0, 0, 20, 20, 20, "", false, true, S_OK, -10, -10, 0},
        {"a cube with a raft", 0, 0, 0, 20, 20, 20, "", true, false, S_OK, -138.5f, -71, 0},
        {"a box ending at the plate's edge", 0, 0, 0, 285, 10, 10, "", false, false, S_OK, -142.5f,
         -75, 0},
        {"a box past the plate's edge", 0, 0, 0, 285.1, 10, 10, "", false, false,
         mp::E_MODEL_OUTSIDE_BUILD_VOLUME},
        {"155 mm tall", 0, 0, 0, 10, 10, 155, "", false, false, S_OK, -142.5f, -75, 0},
        {"155 mm tall with a raft", 0, 0, 0, 10, 10, 155, "", true, false,
         mp::E_MODEL_OUTSIDE_BUILD_VOLUME},
        {"floating 10 mm", 0, 0, 10, 10, 10, 20, "", false, false, S_OK, -142.5f, -75, 0},
        {"reaching 5 mm below", 0, 0, -5, 10, 10, 5, "", false, false, S_OK, -142.5f, -75, 0},
        {"moved by its transform", 0, 0, 0, 10, 10, 10, "1 0 0 0 1 0 0 0 1 30 40 50", false, false,
         S_OK, -112.5f, -35, 0},
        {"beyond the edge though centring would bring it back", 0, 0, 0, 10, 10, 10,
         "1 0 0 0 1 0 0 0 1 290 0 0", false, true, mp::E_MODEL_OUTSIDE_BUILD_VOLUME},
        {"scaled by its transform", 0, 0, 0, 10, 10, 10, "2 0 0 0 2 0 0 0 2 0 0 0", false, false,
         S_OK, -142.5f, -75, 0},
        {"a short transform", 0, 0, 0, 10, 10, 10, "1 0 0 0 1 0 0 0 1 30 40", false, false,
         E_INVALIDARG},
        {"an empty transform", 0, 0, 0, 10, 10, 10, " ", false, false, E_INVALIDARG},
        {"a degenerate transform", 0, 0, 0, 10, 10, 10, "0 0 0 0 1 0 0 0 1 0 0 0", false, false,
         E_FAIL},
        {"a not-a-number transform", 0, 0, 0, 10, 10, 10, "1 0 0 0 1 0 0 0 1 nan 0 0", false, false,
         mp::E_MODEL_OUTSIDE_BUILD_VOLUME},
        {"an infinite transform", 0, 0, 0, 10, 10, 10, "1 0 0 0 1 0 0 0 1 0 0 inf", false, false,
         mp::E_MODEL_OUTSIDE_BUILD_VOLUME},
    };
    for (const Case& c : cases) {
        LibZaziv::Zaziv thing;
        // An empty string here means no transform attribute at all. The case for an empty
        // attribute therefore uses a single space, which is written out and refused.
        const std::string xml = std::string(c.transform).empty()
                                    ? boxModel(c.x0, c.y0, c.z0, c.x1, c.y1, c.z1)
                                    : boxModel(c.x0, c.y0, c.z0, c.x1, c.y1, c.z1, c.transform);
        ASSERT_EQ(parseModel(xml, &thing, settingsOf(c.raft, c.centre)), c.result) << c.what;
        // A refused model has no instance to measure.
        if (FAILED(c.result)) continue;
        ASSERT_EQ(thing.instances().size(), 1u) << c.what;
        const auto& instance = thing.instances()[0];
        // The mesh keeps its own coordinates, so its box is taken under the instance's transform
        // to get the place on the plate.
        const Eigen::AlignedBox3f box =
            instance.mesh()->nonLocalAabb(instance.transform().asAffine3f().matrix());
        EXPECT_NEAR(box.min().x(), c.cornerX, 1e-3) << c.what;
        EXPECT_NEAR(box.min().y(), c.cornerY, 1e-3) << c.what;
        EXPECT_NEAR(box.min().z(), c.cornerZ, 1e-3) << c.what;
    }
}

TEST(Placement, CentringMovesAllInstancesByTheUnionsCentre) {
    const std::string resources = meshpipe_support::boxObject(1, 0, 0, 0, 10, 10, 10);
    // The second box is moved by 90 and 30, so the pair spans 100 x 40 mm and its centre lies 50
    // and 20 from the corner.
    const std::string build =
        meshpipe_support::item(1) + meshpipe_support::item(1, "1 0 0 0 1 0 0 0 1 90 30 0");
    for (bool centre : {true, false}) {
        LibZaziv::Zaziv thing;
        ASSERT_EQ(parseModel(meshpipe_support::modelXml(resources, build), &thing,
                             settingsOf(false, centre)),
                  S_OK);
        ASSERT_EQ(thing.instances().size(), 2u);
        // The union runs from the plate's corner to 100 x 40 mm from it.
        const Eigen::Vector3f shift =
            centre ? Eigen::Vector3f(142.5f - 50, 75 - 20, 0) : Eigen::Vector3f(0, 0, 0);
        // Centred, the shift is 142.5 - 50 = 92.5 and 75 - 20 = 55, which puts the first box at
        // -50, -20.
        EXPECT_TRUE(thing.instances()[0].transform().translation.isApprox(
            Eigen::Vector3f(-142.5f, -75, 0) + shift))
            << centre;
        // The same shift takes the second box from -52.5, -45 to 40, 10, so the pair runs from -50
        // to 50 and from -20 to 20. Centring each box by itself would lose the 90 and 30 between
        // them.
        EXPECT_TRUE(thing.instances()[1].transform().translation.isApprox(
            Eigen::Vector3f(-52.5f, -45, 0) + shift))
            << centre;
    }
}

}  // namespace
