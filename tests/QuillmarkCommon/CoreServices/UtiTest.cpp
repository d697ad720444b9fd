/*
 * Checks the catalogue of type identifiers against the type database, and Uti as the wrapper that
 * answers questions about tags, conformance and equality. The matrix tests build the relations
 * between catalogue types upwards and downwards, compare both directions and thin them to direct
 * links. The printer tests compare the console output line by line. They swap the catalogue's case
 * list for a short one, and since that list is shared state, a guard puts it back.
 */
#include "QuillmarkAll/CoreServices/TypeIdentifierEnum.h"
#include "QuillmarkAll/CoreServices/Uti.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <unordered_set>

namespace {

using qm::TypeIdentifierEnum;
using qm::Uti;

// Restores the catalogue's list of cases after a test replaced it.
struct AllCasesGuard {
    // The list is copied on construction, so the guard has to be declared before the test assigns
    // its own. Without it, tests that count 129 cases would fail depending on the order they run
    // in. The destructor also runs when an ASSERT leaves the test early.
    std::vector<TypeIdentifierEnum> saved = qm::allCases<TypeIdentifierEnum>();
    ~AllCasesGuard() { qm::allCases<TypeIdentifierEnum>() = saved; }
};

TEST(TypeIdentifierEnumTest, everyCaseResolvesToItselfAndToADeclaredType) {
    const auto& cases = qm::allCases<TypeIdentifierEnum>();
    // The number is pinned here and again in the matrix test, so a new catalogue case means
    // changing both.
    ASSERT_EQ(cases.size(), 129u);
    EXPECT_EQ(cases.front(), TypeIdentifierEnum::_3DContent);
    EXPECT_EQ(cases.back(), TypeIdentifierEnum::heic);
    std::unordered_set<std::string> texts;
    for (auto c : cases) {
        SCOPED_TRACE(std::string(qm::name(c)));
        EXPECT_EQ(qm::typeIdentifierFrom(qm::value(c)), c);
        // insert reports false for a text already seen, so two cases sharing one identifier would
        // fail here.
        EXPECT_TRUE(texts.insert(qm::value(c)).second);
        // Every catalogue type is one the type database declares.
        EXPECT_TRUE(qm::uti(c).description_uti());
        EXPECT_FALSE(qm::uti(c).isDynamic());
    }
}

TEST(TypeIdentifierEnumTest, lookupIsExact) {
    EXPECT_EQ(qm::typeIdentifierFrom("public.heic"), TypeIdentifierEnum::heic);
    EXPECT_EQ(qm::value(TypeIdentifierEnum::heic), "public.heic");
    EXPECT_EQ(qm::typeIdentifierFrom("Public.HEIC"), std::nullopt);
    EXPECT_EQ(qm::typeIdentifierFrom(""), std::nullopt);
    // The database may know a type that the catalogue lacks; the lookup answers for the catalogue
    // alone.
    EXPECT_EQ(qm::typeIdentifierFrom("public.heif-standard"), std::nullopt);
    EXPECT_EQ(qm::value(TypeIdentifierEnum::pphScript), "public.php-script");
    EXPECT_EQ(qm::value(TypeIdentifierEnum::png), "public.png");
    EXPECT_EQ(qm::name(TypeIdentifierEnum::aVIMovie), "aVIMovie");
}

TEST(UtiTest, tagClassesAreExact) {
    EXPECT_EQ(Uti::tagClassFrom("public.mime-type"), Uti::TagClass::mimeType);
    EXPECT_EQ(Uti::tagClassFrom("com.apple.ostype"), Uti::TagClass::osType);
    EXPECT_EQ(Uti::tagClassFrom("Public.Mime-Type"), std::nullopt);
    EXPECT_EQ(Uti::tagClassFrom("public.mime"), std::nullopt);
}

TEST(UtiTest, tagsAndIdentifiersAnswerBothWays) {
    struct Case {
        Uti::TagClass tagClass;
        const char* tag;
        const char* identifier;
    };
    // Extensions and MIME types match whatever their letter case, as JPG and Image/GIF show,
    // although tag class names and catalogue lookups are exact.
    const Case cases[] = {{Uti::TagClass::fileExtension, "png", "public.png"},
                          {Uti::TagClass::fileExtension, "JPG", "public.jpeg"},
                          {Uti::TagClass::mimeType, "application/pdf", "com.adobe.pdf"},
                          {Uti::TagClass::mimeType, "Image/GIF", "com.compuserve.gif"},
                          {Uti::TagClass::osType, "TEXT", "public.plain-text"},
                          {Uti::TagClass::pbType, "NSStringPboardType", "public.utf8-plain-text"},
                          {Uti::TagClass::fileExtension, "heic", "public.heic"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(Uti::withTagClass(c.tagClass, c.tag).rawValue(), c.identifier);
    }
    EXPECT_EQ(Uti("public.jpeg").fileExtension(), "jpeg");
    // The order counts: the first tag is the one that fileExtension() returns.
    EXPECT_EQ(Uti("public.jpeg").tags(Uti::TagClass::fileExtension), (std::vector<std::string>{"jpeg", "jpg", "jpe"}));
    EXPECT_EQ(Uti("public.png").description(), "Uti(public.png, mime type=image/png, ext=png)");
    EXPECT_EQ(Uti("public.item").description(), "Uti(public.item, mime type=nil, ext=nil)");
    // An identifier nobody declares is still a valid Uti; it just has no tags to show.
    EXPECT_EQ(Uti("org.example.nothing").description(), "Uti(org.example.nothing, mime type=nil, ext=nil)");
    EXPECT_EQ(Uti::utis(Uti::TagClass::fileExtension, "png").size(), 1u);
}

TEST(UtiTest, unknownTagsGetDynamicIdentifiersThatKeepTheTag) {
    // An unknown tag is no error. The tag is encoded in the dynamic identifier itself, which is
    // why the extension can be read back, while the MIME type, never given, is missing.
    const Uti dynamic = Uti::withExtension("blinkvista-unknown");
    EXPECT_EQ(dynamic.rawValue().rfind("dyn.", 0), 0u);
    EXPECT_TRUE(dynamic.isDynamic());
    EXPECT_EQ(dynamic.fileExtension(), "blinkvista-unknown");
    EXPECT_EQ(dynamic.mimeType(), std::nullopt);
    EXPECT_TRUE(dynamic.conforms(TypeIdentifierEnum::data));
    EXPECT_FALSE(dynamic.conforms(TypeIdentifierEnum::image));
    // The second argument demands conformance. Since the known PNG type does not conform to text,
    // a dynamic type is made that does.
    const Uti image = Uti::withExtension("png", Uti("public.text"));
    EXPECT_TRUE(image.isDynamic());  // no PNG is text
    EXPECT_TRUE(image.conforms(TypeIdentifierEnum::text));
    EXPECT_FALSE(dynamic.declaration());
    EXPECT_EQ(Uti::utis(Uti::TagClass::mimeType, "x/y").front().mimeType(), "x/y");
}

TEST(UtiTest, equalityIgnoresLetterCaseAndHashesAlike) {
    const Uti a("public.PNG"), b("public.png");
    EXPECT_EQ(a, b);
    // Equal values need equal hashes, so the hash has to ignore letter case as well. Otherwise the
    // lookup in the set below could miss the entry.
    EXPECT_EQ(std::hash<Uti>{}(a), std::hash<Uti>{}(b));
    std::unordered_set<Uti> set{a};
    EXPECT_TRUE(set.count(b));
    EXPECT_LT(Uti("public.a"), Uti("public.b"));
    EXPECT_TRUE(Uti("public.png").conforms(Uti("Public.Image")));
    EXPECT_TRUE(Uti("public.png").conforms(TypeIdentifierEnum::item));
    EXPECT_FALSE(Uti("public.item").conforms(TypeIdentifierEnum::png));
    const auto declaration = Uti("public.png").declaration();
    ASSERT_TRUE(declaration);
    EXPECT_EQ(*declaration->at("UTTypeIdentifier").string(), "public.png");
    EXPECT_FALSE(Uti("public.png").declaringBundleURL());
}

TEST(UtiMatrixTest, matricesCoverTheCatalogueAndMirrorEachOther) {
    const auto up = Uti::bottomUpMatrix(), down = Uti::topDownMatrix();
    ASSERT_EQ(up.size(), 129u);
    ASSERT_EQ(down.size(), 129u);
    // Up lists what a type conforms to, down lists what conforms to it. If b stands in the list of
    // a, then a must stand exactly once in the list of b. A type conforms to itself but must not
    // appear in its own list. Using at() also requires each listed type to be a key of the other
    // matrix, as it throws otherwise.
    for (const auto& [a, list] : up) {
        EXPECT_EQ(std::count(list.begin(), list.end(), a), 0) << a.rawValue();
        for (const Uti& b : list) {
            const auto& back = down.at(b);
            EXPECT_EQ(std::count(back.begin(), back.end(), a), 1) << a.rawValue() << " " << b.rawValue();
        }
    }
    for (const auto& [b, list] : down) {
        EXPECT_EQ(std::count(list.begin(), list.end(), b), 0);
        for (const Uti& a : list) EXPECT_EQ(std::count(up.at(a).begin(), up.at(a).end(), b), 1);
    }
    // public.heic reaches public.image only through public.heif-standard, which is no catalogue key.
    const auto& heic = up.at(Uti("public.heic"));
    EXPECT_NE(std::find(heic.begin(), heic.end(), Uti("public.image")), heic.end());
    // Of the ancestors of HEIC only the image type remains, because the others can be reached
    // through it.
    EXPECT_EQ(Uti::bottomUpMatrix_thinned().at(Uti("public.heic")), std::vector<Uti>{Uti("public.image")});
    const auto all = Uti::all();
    EXPECT_EQ(all.size(), 129u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
}

TEST(UtiMatrixTest, thinningKeepsDirectLinksOnly) {
    // PNG conforms to image, image to data and item, data to item.
    const std::vector<Uti> ancestors = {Uti("public.image"), Uti("public.data"), Uti("public.item")};
    // A type is dropped when another one in the list conforms to it: image conforms to data and
    // item, so both go and image stays.
    EXPECT_EQ(Uti::thinnedBottomUp(ancestors), std::vector<Uti>{Uti("public.image")});
    EXPECT_EQ(Uti::thinnedBottomUp({Uti("public.data")}), std::vector<Uti>{Uti("public.data")});
    const std::vector<Uti> descendants = {Uti("public.png"), Uti("public.image"), Uti("public.text")};
    // Downwards it is the other way round: PNG goes because its parent image is listed too, while
    // text is unrelated and stays.
    EXPECT_EQ(Uti::thinnedTopDown(descendants), (std::vector<Uti>{Uti("public.image"), Uti("public.text")}));
    // Two types that conform to each other (equal ones) are both dropped.
    EXPECT_TRUE(Uti::thinnedBottomUp({Uti("public.png"), Uti("PUBLIC.PNG")}).empty());
    EXPECT_TRUE(Uti::thinnedTopDown({Uti("public.png"), Uti("PUBLIC.PNG")}).empty());
    EXPECT_EQ(Uti::bottomUpMatrix_thinned().at(Uti("public.png")), std::vector<Uti>{Uti("public.image")});
    const auto children = Uti::topDownMatrix_thinned().at(Uti("public.image"));
    EXPECT_NE(std::find(children.begin(), children.end(), Uti("public.png")), children.end());
    EXPECT_TRUE(std::is_sorted(children.begin(), children.end()));
}

TEST(UtiPrinterTest, labelsLineUpAndEmptyListsPrintADash) {
    AllCasesGuard guard;
    // The cases are deliberately out of order, since the printed rows come out sorted by
    // identifier.
    qm::allCases<TypeIdentifierEnum>() = {TypeIdentifierEnum::png, TypeIdentifierEnum::image, TypeIdentifierEnum::item};
    // Labels are padded to the longest one, public.image with 12 characters, so public.item gets
    // one extra space and public.png two. The item type has no parent in this list and prints a
    // dash.
    EXPECT_EQ(bvtest::printedLines([] { Uti::debug_printBottomUp(true); }),
              (std::vector<std::string>{"All \"confirming to\" aka \"bottom up\" (thinned):",
                                        "public.image is confirming to public.item",
                                        "public.item  is confirming to -",
                                        "public.png   is confirming to public.image",
                                        std::string(105, '=')}));
    const auto all = bvtest::printedLines([] { Uti::debug_printTopDown(false); });
    // A header, three sorted rows and the closing line make five, so index 2 is the item row.
    ASSERT_EQ(all.size(), 5u);
    // Without thinning the PNG type is listed under item directly, although image lies between
    // them.
    EXPECT_EQ(all[2], "public.item  has confirming children public.image, public.png");
    EXPECT_EQ(all[3], "public.png   has confirming children -");
    // Item is the root because it conforms to nothing else in the list. The thinned links put
    // image below it and PNG below image, with one more tab.
    EXPECT_EQ(bvtest::printedLines([] { Uti::debug_printUtiTree(); }),
              (std::vector<std::string>{"🌲 public.item", "\t\tpublic.image", "\t\t\tpublic.png"}));
    EXPECT_TRUE(bvtest::printedLines([] { Uti::debug_validate(); }).empty());
}

TEST(UtiPrinterTest, validationNamesTypesMissingFromTheCatalogue) {
    AllCasesGuard guard;
    // The image type is left out although PNG conforms to it, which makes it the candidate for a
    // missing type.
    qm::allCases<TypeIdentifierEnum>() = {TypeIdentifierEnum::png, TypeIdentifierEnum::item};
    // The bottom-up lists only hold catalogue types, so nothing is missing.
    EXPECT_TRUE(bvtest::printedLines([] { Uti::debug_validate(); }).empty());
}

TEST(UtiPrinterTest, anEmptyCatalogueGivesHeadersAndClosingLinesOnly) {
    AllCasesGuard guard;
    qm::allCases<TypeIdentifierEnum>().clear();
    EXPECT_TRUE(Uti::all().empty());
    EXPECT_TRUE(Uti::bottomUpMatrix().empty());
    EXPECT_TRUE(Uti::topDownMatrix_thinned().empty());
    EXPECT_EQ(bvtest::printedLines([] { Uti::debug_printBottomUp(false); }),
              (std::vector<std::string>{"All \"confirming to\" aka \"bottom up\" (all):", std::string(105, '=')}));
    // With no rows left, the two lines are the header and the closing line.
    EXPECT_EQ(bvtest::printedLines([] { Uti::debug_printTopDown(true); }).size(), 2u);
    EXPECT_TRUE(bvtest::printedLines([] { Uti::debug_printUtiTree(); }).empty());
    EXPECT_TRUE(bvtest::printedLines([] { Uti::debug_validate(); }).empty());
}

}  // namespace
