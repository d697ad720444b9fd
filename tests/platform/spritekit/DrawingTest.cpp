// What the view draws, read back from its presented frames and its texture(from:).
#include "SceneRun.h"

#include "coregraphics/Context.h"
#include "coregraphics/ImageDestination.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

using sktest::SceneRun;

// Draws small scenes with known colours and compares single pixels, or whole images, with values
// worked out from the geometry. A test builds a scene, presents it through SceneRun, then takes
// the image either from drawOnce, which draws without moving the clock, or from the frames that
// runUntil and runFor produce. Scene coordinates count up from the bottom and image rows down from
// the top, so checks convert between them and, at a backing scale of 2, double the points first.
struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Lets a failed check print the colours themselves; it stands in Rgb's namespace so that
// GoogleTest's printer finds it by its argument.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Drops alpha. At scale 1, a scene height y in an image h rows high is row h - 1 - y: height 50 of
// 100 is row 49.
Rgb at(const cg::Image& image, int x, int yFromTop) {
    const auto p = image.pixel(x, yFromTop);
    return {p.r, p.g, p.b};
}

// The tolerance holds for each channel on its own and includes its limit.
bool near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Pictures for a person to look at, when BLINKVISTA_TEST_PICTURES names a folder.
void keep(const cg::ImagePtr& image, const std::string& name) {
    const char* folder = std::getenv("BLINKVISTA_TEST_PICTURES");
    // Without the variable nothing is written. A null image is let through as well, so a caller
    // may keep a picture before checking it.
    if (!folder || !image) return;
    std::filesystem::create_directories(folder);
    auto out = cg::ImageDestination::createWithURL(std::filesystem::path(folder) / (name + ".png"), cg::kUTTypePNG, 1);
    if (!out) return;
    out->addImage(image);
    out->finalize();
}

// Two calls in a row show the same moment, so differences between their images come from what the
// test changed in between.
cg::ImagePtr drawOnce(SceneRun& run) {
    run.view->draw();
    return run.view->presentedImage();
}

// The side is in pixels and sets only the picture's size; a sprite made with its own size
// stretches it to that.
std::shared_ptr<sk::Texture> solid(cg::Color colour, int side = 4) {
    auto context = cg::Context::makeBitmap(side, side);
    context->setFillColor(colour);
    context->fill(cg::Rect{0, 0, double(side), double(side)});
    return sk::Texture::make(context->makeImage());
}

std::shared_ptr<sk::Scene> plainScene(cg::Size size, cg::Color background) {
    auto scene = sk::Scene::make(size);
    // The scene takes on the view's size, so one scene unit is one point and the checks need no
    // further scaling.
    scene->scaleMode = sk::SceneScaleMode::resizeFill;
    scene->backgroundColor = background;
    return scene;
}

TEST(DrawingTest, aSpriteLightsItsPixelsAtTheBackingScale) {
    SceneRun run({200, 100}, 60, 2);
    auto scene = plainScene({200, 100}, cg::Color(0, 0, 1, 1));
    auto sprite = sk::SpriteNode::make(solid(cg::Color(1, 0, 0, 1)), {10, 10});
    sprite->setPosition({20, 30});
    scene->addChild(sprite);
    run.present(scene);
    auto image = drawOnce(run);
    ASSERT_NE(image, nullptr);
    keep(image, "sprite");
    ASSERT_EQ(image->width(), 400);
    ASSERT_EQ(image->height(), 200);
    // At scale 2 the sprite covers columns 30 to 50 and, counted from the top of 200 rows, rows
    // 130 to 150. This pixel is near its middle.
    EXPECT_EQ(at(*image, 40, 139), (Rgb{255, 0, 0}));
    // The sprite covers points 15 … 25 across and 25 … 35 up.
    EXPECT_EQ(at(*image, 31, 139), (Rgb{255, 0, 0}));
    // This and the next three checks lie two pixels or so outside the left, right, top and bottom
    // edges, so a shift or a wrong scale shows up on some side.
    EXPECT_EQ(at(*image, 28, 139), (Rgb{0, 0, 255}));
    EXPECT_EQ(at(*image, 52, 139), (Rgb{0, 0, 255}));
    EXPECT_EQ(at(*image, 40, 128), (Rgb{0, 0, 255}));
    EXPECT_EQ(at(*image, 40, 152), (Rgb{0, 0, 255}));
    EXPECT_EQ(at(*image, 300, 50), (Rgb{0, 0, 255}));
}

TEST(DrawingTest, alphaHiddenParentsAndOrder) {
    SceneRun run({100, 100});
    auto scene = plainScene({100, 100}, cg::Color(0, 0, 0, 1));
    auto half = sk::SpriteNode::make(solid(cg::Color(1, 1, 1, 1)), {20, 20});
    half->setPosition({20, 20});
    half->alpha = 0.5;
    scene->addChild(half);
    auto parent = sk::Node::make();
    parent->isHidden = true;
    auto child = sk::SpriteNode::make(cg::Color(0, 1, 0, 1), {20, 20});
    child->setPosition({70, 70});
    parent->addChild(child);
    scene->addChild(parent);
    // Red over green by z, though green comes later.
    auto red = sk::SpriteNode::make(cg::Color(1, 0, 0, 1), {20, 20});
    red->setPosition({70, 20});
    red->zPosition = 1;
    auto green = sk::SpriteNode::make(cg::Color(0, 1, 0, 1), {20, 20});
    green->setPosition({70, 20});
    scene->addChild(red);
    scene->addChild(green);
    run.present(scene);
    auto image = drawOnce(run);
    ASSERT_NE(image, nullptr);
    keep(image, "alpha-hidden-order");
    // Half of white over black is 127.5 a channel. Row 80 is height 19, inside the sprite's 10 to
    // 30.
    EXPECT_TRUE(near(at(*image, 20, 80), Rgb{128, 128, 128}, 2)) << at(*image, 20, 80);
    EXPECT_EQ(at(*image, 70, 30), (Rgb{0, 0, 0}));
    EXPECT_EQ(at(*image, 70, 80), (Rgb{255, 0, 0}));
    // Showing the parent is enough to bring its child back in the next draw, though the child
    // itself was not touched.
    parent->isHidden = false;
    image = drawOnce(run);
    EXPECT_EQ(at(*image, 70, 30), (Rgb{0, 255, 0}));
}

TEST(DrawingTest, aGillSansLabelShowsItsColourAboveItsBaseline) {
    SceneRun run({200, 100});
    auto scene = plainScene({200, 100}, cg::Color(0, 0, 0, 1));
    auto label = sk::LabelNode::make("GillSans");
    label->setText("0");
    label->setFontSize(40);
    label->setFontColor(cg::Color::fromHex("FED56B"));
    label->setPosition({100, 50});
    scene->addChild(label);
    run.present(scene);
    auto image = drawOnce(run);
    ASSERT_NE(image, nullptr);
    keep(image, "label");
    int lit = 0, below = 0;
    // Looks for the text colour in 24 rows of 21 pixels above the baseline at height 50. More than
    // 20 of these 504 must match, which leaves room for the hollow of the digit and its softened
    // edges.
    for (int y = 51; y < 75; ++y)
        for (int x = 90; x <= 110; ++x)
            if (near(at(*image, x, 100 - 1 - y), Rgb{0xFE, 0xD5, 0x6B}, 6)) ++lit;
    // Stops at height 47, so softened pixels just under the baseline do not count as text below
    // it.
    for (int y = 30; y < 48; ++y)
        for (int x = 90; x <= 110; ++x)
            if (at(*image, x, 100 - 1 - y) != Rgb{0, 0, 0}) ++below;
    EXPECT_GT(lit, 20);
    EXPECT_EQ(below, 0);
    // The requested font name is mapped to another family, which the label then draws with.
    EXPECT_EQ(sk::LabelNode::familyFor("GillSans"), "Gillius ADF");
}

TEST(DrawingTest, aLabelsPictureIsMadeAgainOnlyAfterAChange) {
    auto label = sk::LabelNode::make("GillSans");
    label->setText("12");
    cg::Rect rect;
    const auto first = label->texture(1, rect);
    ASSERT_NE(first, nullptr);
    // Moving the label, or setting the text it already has, must keep the same texture object;
    // this is a comparison of pointers, not of pixels.
    label->setPosition({5, 5});
    label->setText("12");
    EXPECT_EQ(label->texture(1, rect), first);
    label->setFontColor(cg::Color(1, 0, 0, 1));
    EXPECT_NE(label->texture(1, rect), first);
    // An empty text has no picture, so callers must expect null here.
    label->setText("");
    EXPECT_EQ(label->texture(1, rect), nullptr);
}

TEST(DrawingTest, aFloorTwiceTheSceneWideDrawsAcrossAFiveKView) {
    const double w = 5120, h = 2880;
    SceneRun run({w, h}, 60, 2);
    auto scene = plainScene({w, h}, cg::Color(0, 0, 0, 1));
    cg::Path path;
    // The line runs from -2560 to 7680, which is 10240 points or 20480 pixels at scale 2, twice
    // the image's width. Both its ends lie outside the view.
    path.move({-w / 2, 10});
    path.addLine({3 * w / 2, 10});
    auto floor = sk::ShapeNode::make(path);
    floor->setLineWidth(4);
    scene->addChild(floor);
    run.present(scene);
    auto texture = run.view->texture(*scene);
    ASSERT_NE(texture, nullptr);
    const auto& image = *texture->cgImage();
    ASSERT_EQ(image.width(), 10240);
    ASSERT_EQ(image.height(), 5760);
    // Height 10 is 20 pixels up at scale 2. The 4 point line is 8 pixels thick, so rows 10 above
    // and below it must be black.
    const int row = 5760 - 1 - 20;
    // The first and last two columns are included because a line cut short or scaled down would
    // fail there first.
    for (int x : {0, 1, 5000, 10238, 10239}) EXPECT_EQ(at(image, x, row), (Rgb{255, 255, 255})) << x;
    EXPECT_EQ(at(image, 5000, row - 10), (Rgb{0, 0, 0}));
    EXPECT_EQ(at(image, 5000, row + 10), (Rgb{0, 0, 0}));
}

TEST(DrawingTest, capsAndGlowOfAStroke) {
    // The stroke ends at x = 120 and its half width is 10. Point (127, 50) is 7 beyond the end, so
    // both round and square caps reach it. Point (128, 58) is 8 out and 8 up, about 11.3 from the
    // end: outside the round cap's radius of 10 but inside the square one.
    struct Case { cg::LineCap cap; bool beyondEnd; bool cornerBeyond; };
    for (const Case c : {Case{cg::LineCap::butt, false, false}, Case{cg::LineCap::round, true, false},
                         Case{cg::LineCap::square, true, true}}) {
        SCOPED_TRACE(int(c.cap));
        SceneRun run({200, 100});
        auto scene = plainScene({200, 100}, cg::Color(0, 0, 0, 1));
        cg::Path path;
        path.move({40, 50});
        path.addLine({120, 50});
        auto shape = sk::ShapeNode::make(path);
        shape->setLineWidth(20);
        shape->setLineCap(c.cap);
        scene->addChild(shape);
        run.present(scene);
        auto image = drawOnce(run);
        ASSERT_NE(image, nullptr);
        keep(image, "cap-" + std::to_string(int(c.cap)));
        // Takes scene coordinates, with y upwards, and turns them into an image row.
        auto lit = [&](int x, int y) { return at(*image, x, 100 - 1 - y) != Rgb{0, 0, 0}; };
        EXPECT_TRUE(lit(100, 55));
        EXPECT_EQ(lit(127, 50), c.beyondEnd);
        // The half-disc's corner stays dark; a square cap fills it.
        EXPECT_EQ(lit(128, 58), c.cornerBeyond);
    }
    SceneRun run({200, 100});
    auto scene = plainScene({200, 100}, cg::Color(0, 0, 0, 1));
    cg::Path path;
    path.move({40, 50});
    path.addLine({160, 50});
    auto glowing = sk::ShapeNode::make(path);
    glowing->setLineWidth(2);
    glowing->setGlowWidth(10);
    scene->addChild(glowing);
    run.present(scene);
    auto image = drawOnce(run);
    keep(image, "glow");
    // The line covers heights 49 to 51. Row 49 is the height from 50 to 51, inside it; row 46
    // starts 2 points above its edge and row 40 starts 8 above, both within the glow of 10 and
    // fading outwards. Row 30 starts 18 above and must be black.
    const Rgb core = at(*image, 100, 49), inner = at(*image, 100, 46), outer = at(*image, 100, 40);
    EXPECT_EQ(core, (Rgb{255, 255, 255}));
    EXPECT_GT(inner.r, outer.r);
    EXPECT_GT(outer.r, 0);
    EXPECT_EQ(at(*image, 100, 30), (Rgb{0, 0, 0}));
}

TEST(DrawingTest, aFadeVeilsTheOldSceneThenUnveilsTheNewOneWhichStandsStillMeanwhile) {
    SceneRun run({64, 64});
    auto red = plainScene({64, 64}, cg::Color(1, 0, 0, 1));
    auto green = plainScene({64, 64}, cg::Color(0, 1, 0, 1));
    auto mover = sk::Node::make();
    green->addChild(mover);
    mover->run(sk::Action::moveBy(60, 0, 1));
    run.present(red);
    run.runUntil(0.1);
    run.view->presentScene(green, sk::Transition::fade(cg::Color(0, 0, 0, 1), 0.5));
    // Moves the origin of runUntil to the start of the fade, so the times in the steps below count
    // from there and not from the first scene's start.
    run.start = run.now();
    EXPECT_EQ(run.view->scene(), green);
    // Frames come every 1/60 s, so the veil of the frame before a time is up to 17 levels off.
    struct Step { double at; Rgb colour; int tolerance; };
    // Of the 0.5 s, the first half darkens red to black and the second brings green up from black,
    // so 0.125 and 0.375 s show half brightness. One frame is 1/15 of such a half, or 255 / 15 =
    // 17 levels; 18 leaves one for rounding. From 0.5 s on the colour must be exact.
    for (const Step s : {Step{0.125, {128, 0, 0}, 18}, Step{0.25, {0, 0, 0}, 18}, Step{0.375, {0, 128, 0}, 18},
                         Step{0.5, {0, 255, 0}, 0}, Step{0.6, {0, 255, 0}, 0}}) {
        SCOPED_TRACE(s.at);
        run.runUntil(s.at);
        auto image = run.view->presentedImage();
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(near(at(*image, 32, 32), s.colour, s.tolerance)) << at(*image, 32, 32);
        // The new scene's actions are held until the fade ends, though its isPaused stays false
        // throughout, as checked below. By 0.6 s the mover has started.
        if (s.at <= 0.5) {
            EXPECT_EQ(mover->position().x, 0);
        }
        EXPECT_FALSE(green->isPaused);
    }
    EXPECT_GT(mover->position().x, 0);
    EXPECT_FALSE(run.view->isInTransition());
}

TEST(DrawingTest, aPauseAskedForDuringAFadeHolds) {
    SceneRun run({32, 32});
    auto first = plainScene({32, 32}, cg::Color(1, 0, 0, 1));
    auto second = plainScene({32, 32}, cg::Color(0, 1, 0, 1));
    int n = 0;
    second->run(sk::Action::repeatForever(sk::Action::run([&] { ++n; })));
    run.present(first);
    run.view->presentScene(second, sk::Transition::fade(cg::Color(0, 0, 0, 1), 0.5));
    run.runFor(0.2);
    // The fade still has 0.3 s to go. When it ends and lets the new scene run, it must not clear a
    // pause set meanwhile; the block has then run neither during the fade nor after it, while the
    // picture still comes up to full green.
    second->isPaused = true;
    run.runFor(1.0);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(second->isPaused);
    auto image = run.view->presentedImage();
    EXPECT_TRUE(near(at(*image, 16, 16), Rgb{0, 255, 0}));
}

TEST(DrawingTest, theScenesTextureIsThePresentedFrame) {
    SceneRun run({120, 80}, 60, 2);
    auto scene = plainScene({120, 80}, cg::Color(0.2, 0.3, 0.4, 1));
    auto sprite = sk::SpriteNode::make(solid(cg::Color(1, 0.5, 0, 1)), {30, 20});
    sprite->setPosition({40, 30});
    sprite->setZRotation(0.3);
    scene->addChild(sprite);
    run.present(scene);
    auto frame = drawOnce(run);
    auto texture = run.view->texture(*scene);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->size(), (cg::Size{240, 160}));
    // Compares every byte of the frame, so the separate path that makes a texture must match the
    // presented picture exactly, rotated edges included.
    EXPECT_TRUE(std::equal(frame->bytes().begin(), frame->bytes().end(), texture->cgImage()->bytes().begin()));
    // A node's own picture covers its rotated frame, on a transparent background.
    auto own = run.view->texture(*sprite);
    ASSERT_NE(own, nullptr);
    // Turned by 0.3, the 30 by 20 sprite is 30 cos 0.3 + 20 sin 0.3, about 34.57 points wide;
    // doubled and rounded up, that is 70 pixels.
    EXPECT_NEAR(own->size().width, std::ceil(sprite->frame().size.width * 2), 1);
    // The turned sprite does not fill its bounding box, so the box's corner stays clear.
    EXPECT_EQ(own->cgImage()->pixel(0, 0).a, 0);
    const auto centre = own->cgImage()->pixel(own->cgImage()->width() / 2, own->cgImage()->height() / 2);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.a, 255);

    // A view without area has nothing to draw into and gives null instead of an empty texture.
    auto empty = sk::View::make({0, 0, 0, 0}, gputest::device());
    EXPECT_EQ(empty->texture(*scene), nullptr);
}

TEST(DrawingTest, overlaysAddACounterLineAndBodyOutlinesAndLeaveTheFrameAloneWhenOff) {
    SceneRun run({200, 120});
    auto scene = plainScene({200, 120}, cg::Color(0, 0, 0, 1));
    auto ball = sk::Node::make();
    ball->setPosition({60, 60});
    ball->setPhysicsBody(sk::PhysicsBody::circle(20));
    // A body that could move would fall between frames and spoil the comparisons of whole images.
    ball->physicsBody()->setDynamic(false);
    scene->addChild(ball);
    run.present(scene);
    auto plain = drawOnce(run);
    // The scene has no fields, so this overlay must leave the frame byte for byte the same.
    run.view->showsFields = true;
    auto fields = drawOnce(run);
    EXPECT_TRUE(std::equal(plain->bytes().begin(), plain->bytes().end(), fields->bytes().begin()));

    run.view->showsFPS = true;
    run.view->showsNodeCount = true;
    run.view->showsPhysics = true;
    auto shown = drawOnce(run);
    keep(shown, "overlays");
    int counter = 0, elsewhere = 0;
    // The counter line belongs in the lower right: the last 20 rows, right half. The top 30 rows
    // must stay black.
    for (int y = 100; y < 120; ++y)
        for (int x = 100; x < 200; ++x) counter += at(*shown, x, y) != Rgb{0, 0, 0};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) elsewhere += at(*shown, x, y) != Rgb{0, 0, 0};
    EXPECT_GT(counter, 30);
    EXPECT_EQ(elsewhere, 0);
    // The circle's outline passes 20 points right of its centre, not through the centre.
    EXPECT_NE(at(*shown, 80, 59), (Rgb{0, 0, 0}));
    // Row 50 is height 69, so this pixel is about 13 points from the centre, well inside the
    // radius of 20. It is dark because the body is outlined, not filled.
    EXPECT_EQ(at(*shown, 70, 50), (Rgb{0, 0, 0}));

    run.view->showsFPS = run.view->showsNodeCount = run.view->showsPhysics = false;
    auto off = drawOnce(run);
    EXPECT_TRUE(std::equal(plain->bytes().begin(), plain->bytes().end(), off->bytes().begin()));
}

}  // namespace

namespace {

TEST(DrawingTest, spritesPileUpInAGlowingBucket) {
    SceneRun run({480, 270}, 60, 2);
    auto scene = plainScene({480, 270}, cg::Color(0.08, 0.08, 0.12, 1));
    const double w = 480, h = 270;
    cg::Path bucket;
    // In points, the walls stand at x = 48 and 432, rise from the floor at y = 24 and end at y =
    // 69. The same path gives both the drawn line and the physics edges, so the two cannot drift
    // apart.
    bucket.move({w / 10, h / 6 + w / 20});
    bucket.addLine({w / 10, w / 20});
    bucket.addLine({9 * w / 10, w / 20});
    bucket.addLine({9 * w / 10, h / 6 + w / 20});
    auto walls = sk::ShapeNode::make(bucket);
    walls->setLineCap(cg::LineCap::round);
    walls->setLineJoin(cg::LineJoin::round);
    walls->setGlowWidth(3);
    walls->setPhysicsBody(sk::PhysicsBody::edgeChain(bucket));
    scene->addChild(walls);
    auto title = sk::LabelNode::make("GillSans");
    title->setText("Party");
    title->setFontSize(40);
    title->setFontColor(cg::Color::fromHex("FED56B"));
    title->setPosition({w / 2, h - 60});
    scene->addChild(title);
    const cg::Color colours[] = {{1, 0.3, 0.3, 1}, {0.3, 1, 0.4, 1}, {0.3, 0.5, 1, 1}, {1, 0.9, 0.2, 1}};
    std::vector<std::shared_ptr<sk::Texture>> discs;
    for (const auto& c : colours) {
        auto context = cg::Context::makeBitmap(64, 64);
        context->setFillColor(c);
        context->fillEllipse(cg::Rect{0, 0, 64, 64});
        context->setFillColor(cg::Color(0, 0, 0, 0.6));
        // The dark bar runs from near the rim towards the middle, so a disc's turning can be seen
        // in the kept picture.
        context->fill(cg::Rect{30, 8, 4, 24});
        discs.push_back(sk::Texture::make(context->makeImage()));
    }
    int dropped = 0;
    // Keeps hold of the sprites so that their positions can be read once the run is over.
    std::vector<std::shared_ptr<sk::SpriteNode>> sprites;
    scene->run(sk::Action::repeatForever(sk::Action::sequence({sk::Action::run([&] {
                                                                   auto s = sk::SpriteNode::make(discs[std::size_t(dropped) % 4], {24, 24});
                                                                   // Drops start 20 points above the view, at x = 180,
                                                                   // 210 … 300 in turn, well between the walls.
                                                                   s->setPosition({w / 2 - 60 + (dropped % 5) * 30, h + 20});
                                                                   auto body = sk::PhysicsBody::circle(11);
                                                                   body->setRestitution(0.4);
                                                                   // Spins cycle through the whole numbers from -3 to
                                                                   // 3.
                                                                   body->setAngularVelocity((dropped % 7) - 3);
                                                                   s->setPhysicsBody(body);
                                                                   scene->addChild(s);
                                                                   sprites.push_back(s);
                                                                   ++dropped;
                                                               }),
                                                               sk::Action::wait(0.1)})),
               "emojiAdder");
    run.present(scene);
    run.runUntil(6);
    auto image = run.view->presentedImage();
    ASSERT_NE(image, nullptr);
    keep(image, "bucket");
    // The block stands before the wait, so it runs at 0, 0.1 … 6.0 s, which makes 61.
    EXPECT_EQ(dropped, 61);
    // Every sprite that fell in rests inside the bucket.
    int inside = 0;
    for (const auto& s : sprites)
        if (s->position().y > w / 20 && s->position().y < h && s->position().x > w / 10 && s->position().x < 9 * w / 10) ++inside;
    // Leaves room for 6 of the 61, such as the latest drops, which may still be above the view's
    // top edge.
    EXPECT_GE(inside, 55);
    // The left wall's line shows white, and the floor's glow below the floor.
    EXPECT_EQ(at(*image, int(2 * w / 10) - 1, int(2 * (h - 62))), (Rgb{255, 255, 255}));
    // The floor at height 24 is row 492, so this is row 495, three pixels below it and within the
    // glow of 3 points, or 6 pixels.
    EXPECT_GT(at(*image, 400, int(2 * (h - w / 20)) + 3).r, 60);
}

}  // namespace
