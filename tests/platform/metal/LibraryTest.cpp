// Shader libraries: reading a folder with includes, finding functions by name, and the
// reasons given when sources or pipelines are refused.
#include "GpuFixture.h"

#include "tests/support/TestSupport.h"

#include "foundation/OSLog.h"

namespace gputest {
namespace {

class LibraryTest : public GpuTest {};

// Four files go in and two functions come out: the extension decides the stage, and the rest of
// the file name becomes the function name.
TEST_F(LibraryTest, readsStagesByExtensionAndResolvesIncludes) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "common.glsl", "vec4 red() { return vec4(1.0, 0.0, 0.0, 1.0); }\n");
    bvtest::writeFile(dir / "v_one.vert", "void main() { gl_Position = vec4(0.0); }\n");
    bvtest::writeFile(dir / "f_one.frag",
                      "#include \"common.glsl\"\nlayout(location = 0) out vec4 c;\nvoid main() { c = red(); }\n");
    bvtest::writeFile(dir / "notes.txt", "not a shader");
    auto library = device_->makeLibrary(dir.path());
    // The names come back sorted, although v_one was written first. The included file and the text
    // file add none.
    EXPECT_EQ(library->functionNames(), (std::vector<std::string>{"f_one", "v_one"}));
    auto f = library->makeFunction("f_one");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->functionType(), mtl::FunctionType::fragment);
    // The stored source already has the text of common.glsl in place of the include line.
    EXPECT_NE(f->source().find("vec4 red()"), std::string::npos);
    EXPECT_EQ(library->makeFunction("v_missing"), nullptr);

    mtl::RenderPipelineDescriptor d;
    d.vertexFunction = library->makeFunction("v_one");
    d.fragmentFunction = f;
    d.colorAttachments[0].pixelFormat = mtl::PixelFormat::bgra8Unorm;
    // Building the pipeline shows that the expanded source also compiles and links.
    EXPECT_NE(device_->makeRenderPipelineState(d), nullptr);
}

TEST_F(LibraryTest, refusesBadFoldersAndIncludes) {
    bvtest::TempDir dir;
    struct Case {
        const char* name;
        std::string file;
        std::string text;
        const char* reason;
    };
    // Each case gets a folder of its own below, so the one file in it is the only possible cause
    // of the error.
    const Case cases[] = {
        {"include outside the folder", "a.frag", "#include \"../secret.glsl\"\n", "bad shader include"},
        {"include of a missing file", "b.frag", "#include \"gone.glsl\"\n", "cannot read shader file"},
        {"own version line", "c.vert", "#version 330\nvoid main() {}\n", "has its own #version line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bvtest::TempDir one;
        bvtest::writeFile(one / c.file, c.text);
        // A try block instead of EXPECT_THROW, because the message has to be checked as well.
        // ADD_FAILURE catches the case where nothing is thrown.
        try {
            device_->makeLibrary(one.path());
            ADD_FAILURE() << "no error";
        } catch (const mtl::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // A missing folder and an existing folder without shaders are separate cases. Nothing was
    // written to dir above, so it is still empty.
    EXPECT_THROW(device_->makeLibrary(dir / "nothing-here"), mtl::Error);
    EXPECT_THROW(device_->makeLibrary(dir.path()), mtl::Error);  // empty folder
}

TEST_F(LibraryTest, aShaderThatDoesNotCompileThrowsAndLogsTheCompilerMessage) {
    // Must exist before the pipeline is made, so that it is there to catch the message when it is
    // logged.
    oslog::Capture capture;
    try {
        makePipeline("void main() { gl_Position = undefinedThing; }", "void main() {}");
        ADD_FAILURE() << "no error";
    } catch (const mtl::Error& e) {
        // The error has to name the function and also carry the compiler's own text, which
        // mentions the unknown identifier.
        EXPECT_NE(std::string(e.what()).find("v_test does not compile"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("undefinedThing"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(capture.contains("undefinedThing"));

    mtl::RenderPipelineDescriptor d;
    // A descriptor left at its defaults has to fail with an exception as well, not return a null
    // pipeline.
    EXPECT_THROW(device_->makeRenderPipelineState(d), mtl::Error);  // no functions
}

}  // namespace
}  // namespace gputest
