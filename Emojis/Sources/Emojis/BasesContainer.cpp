/*
 * Walks the bases in order and emits their entries, each with its scalars, name, status and sort
 * index. The base's kind picks the branch: one plain entry, one entry per tone, or one neutral
 * entry plus every pair of non-neutral tones. All branches go through one local emitter, which
 * numbers the entries, so the order of the calls fixes the sort indexes.
 */
#include "Emojis/BasesContainer.h"

#include "QuillmarkAll/os/QuillmarkStopwatch2.h"
#include "foundation/Fatal.h"

#include <fmt/format.h>

#include <cstdio>

namespace emojis {

namespace {

// {A, B} with modifier M gives {A, M, B}. The min keeps the insert position valid for an empty
// list, which becomes {M}.
UInt32s withModifierAfterFirst(const UInt32s& values, std::uint32_t modifier) {
    UInt32s out = values;
    out.insert(out.begin() + std::ptrdiff_t(std::min<std::size_t>(1, out.size())), modifier);
    return out;
}

}  // namespace

std::vector<EmojiInfo3> BasesContainer::createEmojiInfos() const {
    qm::QuillmarkStopwatch2 watch("createEmojiInfos2", false);
    std::vector<EmojiInfo3> out;
    out.reserve(all.size() * 6);

    for (std::size_t i = 0; i < all.size(); ++i) {
        const Base3& base = all[i];
        // The base at index 3 numbers its entries 300, 301, 302 and so on. Indexes stay distinct
        // between bases as long as no base emits more than 100 entries.
        const std::int64_t p = 100 * std::int64_t(i);
        std::int64_t k = 0;
        auto emit = [&](UInt32s scalars, std::vector<SkinTone> tones) {
            // The name must be built before the tones are moved into the entry.
            std::string name = base.name() + skinToneName(tones);
            out.emplace_back(Emoji(std::move(scalars)), Base3::status_emojiInfo(base.status()), std::move(name), p + k++,
                             std::move(tones), base.group(), base.subgroup());
        };
        const UInt32s& u = base.uint32s();
        switch (base.kind().value()) {
            case Base3::Kind::Case::unfancy:
                emit(u, {});
                break;
            case Base3::Kind::Case::sixer:
                for (auto tone : SkinTone::allCases()) {
                    if (tone == SkinTone::neutral) {
                        emit(u, {tone});
                    } else if (u.size() >= 2 && u[1] == 0xFE0F) {
                        UInt32s v = u;
                        v[1] = *tone.uint32();
                        emit(std::move(v), {tone});
                    } else {
                        emit(withModifierAfterFirst(u, *tone.uint32()), {tone});
                    }
                }
                break;
            case Base3::Kind::Case::twentySix:
            case Base3::Kind::Case::sixPlusTwenty: {
                const bool mixedFromTemplate = base.kind().isSixPlusTwenty();
                const UInt32s& t = base.kind().sixPlusTwentyTemplate();
                // The mixed pairs below write to the template's second and last values, so a
                // shorter template stops the process first.
                if (mixedFromTemplate && t.size() < 2)
                    qm::fatal("The sixPlusTwenty template of " + base.description() + " holds fewer than two values");
                for (auto t1 : SkinTone::allCases()) {
                    for (auto t2 : SkinTone::allCases()) {
                        // A tone is not paired with neutral, so neutral appears once, as the pair
                        // of both neutral.
                        if ((t1 == SkinTone::neutral) != (t2 == SkinTone::neutral)) continue;
                        if (t1 == SkinTone::neutral) {
                            emit(u, {t1, t2});
                        } else if (!mixedFromTemplate) {
                            // {A, B} with tones t1 and t2 gives {A, t1, B, t2}.
                            UInt32s v = withModifierAfterFirst(u, *t1.uint32());
                            v.push_back(*t2.uint32());
                            emit(std::move(v), {t1, t2});
                        } else if (t1 == t2) {
                            // Two equal tones need a single modifier, appended to the base's own
                            // scalars and not to the template.
                            UInt32s v = u;
                            v.push_back(*t1.uint32());
                            emit(std::move(v), {t1, t2});
                        } else {
                            // Different tones overwrite the template's placeholders: {A, x, J, B,
                            // y} becomes {A, t1, J, B, t2}.
                            UInt32s v = t;
                            v[1] = *t1.uint32();
                            v.back() = *t2.uint32();
                            emit(std::move(v), {t1, t2});
                        }
                    }
                }
                break;
            }
        }
    }

    const double seconds = watch.stop();
    const std::string line = fmt::format("createEmojiInfos() took {:.3f}\n", seconds);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    return out;
}

}  // namespace emojis
