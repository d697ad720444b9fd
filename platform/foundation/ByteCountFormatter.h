// Stands in for ByteCountFormatter: a byte count as text in the platform's English form,
// "Zero KB", "1 byte", "824 bytes", "1 KB", "40.3 MB", "1.23 GB". The file and decimal
// styles count 1000 bytes to a kilobyte, the memory and binary styles 1024 (the unit
// names stay KB, MB, …). The unit is the largest allowed one in which the count reaches
// 1 after rounding, else the smallest allowed one; kilobytes show no fraction,
// megabytes one digit and larger units two, trailing zeros dropped unless
// zeroPadsFractionDigits is set.
// Not covered: other languages, the formatting context and adaptive switches, and
// allowsNonnumericFormatting set to false beyond "Zero" becoming "0".
#pragma once

#include <cstdint>
#include <string>

namespace ns {

class ByteCountFormatter {
public:
    enum class CountStyle { file = 0, memory = 1, decimal = 2, binary = 3 };
    struct Units {
        std::uint64_t rawValue = 0;
        static constexpr std::uint64_t useBytes = 1, useKB = 2, useMB = 4, useGB = 8, useTB = 16, usePB = 32, useEB = 64,
                                       useZB = 128, useYBOrHigher = 0xFF00, useAll = 0xFFFF;
    };

    // No unit set means every unit.
    Units allowedUnits{};
    CountStyle countStyle = CountStyle::file;
    bool zeroPadsFractionDigits = false;
    bool includesActualByteCount = false;
    bool allowsNonnumericFormatting = true;

    std::string string(std::int64_t fromByteCount) const;
};

}  // namespace ns
