// The particle looks: render copies, and each look drawn in a real frame.
#include "scene_fixture.h"

#include "app/frame_update.h"
#include "render/demo.h"
#include "render/particle_shaders.h"
#include "render/particles.h"

#include <functional>
#include <string>

namespace {

physics::FluidSlot fluidWithTwoParticles()
{
    physics::FluidSlot fluid;
    fluid.maxParticles = 4;
    fluid.lifetime = 10.0f;
    fluid.renderPositions = physics::AlignedBuffer<float>(12);
    fluid.renderLifetimes = physics::AlignedBuffer<float>(12);
    const float positions[] = {1, 2, 3, 4, 5, 6};
    std::copy_n(positions, 6, fluid.renderPositions.data());
    fluid.renderLifetimes.data()[0] = 10.0f;
    fluid.renderLifetimes.data()[3] = 5.0f;
    fluid.renderParticles = 2;
    fluid.renderDataFresh = true;
    return fluid;
}

TEST(RenderCopies, ColouredForTheLookOnlyWhenFresh)
{
    physics::FluidSlot fluid = fluidWithTwoParticles();
    render::refreshRenderCopies(fluid, core::ParticleType::Point);
    EXPECT_FALSE(fluid.renderDataFresh);
    const float* v = fluid.rendererVertices.data();
    const float* c = fluid.rendererLifeFactors.data();
    EXPECT_EQ(std::vector<float>(v, v + 8), (std::vector<float> {1, 2, 3, 1, 4, 5, 6, 1}));
    EXPECT_EQ(std::vector<float>(c, c + 8), (std::vector<float> {1, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f}));

    // Without new data the copies stay, whatever the look.
    fluid.renderPositions.data()[0] = 99;
    render::refreshRenderCopies(fluid, core::ParticleType::Lava);
    EXPECT_FLOAT_EQ(v[0], 1);
    EXPECT_FLOAT_EQ(c[0], 1);

    fluid.renderDataFresh = true;
    render::refreshRenderCopies(fluid, core::ParticleType::Lava);
    EXPECT_FLOAT_EQ(v[0], 99);
    EXPECT_EQ(std::vector<float>(c, c + 8), (std::vector<float> {0.8f, 0.8f, 0.8f, 0.6f, 0.4f, 0.4f, 0.4f, 0.3f}));
}

// The SMILEY particles are drawn by the ambient program with a LESS test
// and again by the lit program with LEQUAL against the stored depth: both
// vertex stages must compute their positions bit-identically.
TEST(ParticleShaders, SmileyVertexStagesKeepTheirPositionInvariant)
{
    for (bool amd : {false, true})
        for (bool postFx : {false, true}) {
            const render::ParticleShaderVariant variant {amd, postFx};
            for (const std::string& source :
                {render::particleVertexShaderSource(variant), render::particleAmbientVertexShaderSource(variant)}) {
                const auto declared = source.find("invariant gl_Position;");
                ASSERT_NE(declared, std::string::npos) << source;
                EXPECT_LT(declared, source.find("void main()"));
                EXPECT_EQ(source.rfind("#version 120\n", 0), 0u);
            }
        }
}

// A run whose emitters fill the scenes quickly: one-second particles at
// the full particle budget.
class ParticleLooks : public SceneFixture {
protected:
    void configure(core::StartupOptions& options) override { options.particles_lifetime = 1.0f; }

    // Pixels of the frame that pass the test, after a few frames in the look.
    int countPixels(core::ParticleType look, bool visible, const std::function<bool(const unsigned char*)>& test)
    {
        core::startupOptions().particle_type = look;
        render::demo().particlesVisible = visible;
        for (int frame = 0; frame < 3; ++frame)
            app::renderFrame(0.02f);
        const std::vector<unsigned char> frame = readFrame();
        int count = 0;
        for (std::size_t i = 0; i < frame.size(); i += 3)
            count += test(&frame[i]) ? 1 : 0;
        return count;
    }

    void fill()
    {
        for (int frame = 0; frame < 12; ++frame)
            app::renderFrame(0.02f);
        ASSERT_GT(render::demo().particleTotal, 10000u);
    }
};

bool deepRed(const unsigned char* p) { return p[0] > 90 && p[1] < p[0] / 3 && p[2] < p[0] / 3; }

bool pale(const unsigned char* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; }

bool glowing(const unsigned char* p) { return p[0] > 60 && p[0] > p[2] + 30; }

TEST_F(ParticleLooks, SmileyParticlesAreLitRedSpheres)
{
    fill();
    const int hidden = countPixels(core::ParticleType::Smiley, false, deepRed);
    const int shown = countPixels(core::ParticleType::Smiley, true, deepRed);
    EXPECT_GT(shown, hidden + 500) << "hidden " << hidden << ", shown " << shown;
}

TEST_F(ParticleLooks, PointParticlesArePalePoints)
{
    fill();
    const int hidden = countPixels(core::ParticleType::Point, false, pale);
    const int shown = countPixels(core::ParticleType::Point, true, pale);
    EXPECT_GT(shown, hidden + 500) << "hidden " << hidden << ", shown " << shown;
}

TEST_F(ParticleLooks, LavaParticlesGlow)
{
    fill();
    render::demo().pointSpritesSupported = true; // Mesa draws point sprites; the library is not started here
    const int hidden = countPixels(core::ParticleType::Lava, false, glowing);
    const int shown = countPixels(core::ParticleType::Lava, true, glowing);
    EXPECT_GT(shown, hidden + 500) << "hidden " << hidden << ", shown " << shown;
}

TEST_F(ParticleLooks, LavaFallsBackToPointsWithoutPointSprites)
{
    fill();
    render::demo().pointSpritesSupported = false;
    const int lava = countPixels(core::ParticleType::Lava, true, pale);
    const int points = countPixels(core::ParticleType::Point, true, pale);
    EXPECT_GT(lava, 500);
    EXPECT_NEAR(lava, points, points / 4 + 50);
}

} // namespace
