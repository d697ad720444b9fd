// A place on a track run lap after lap: which lap, which stride within it, and how far
// through the lap that is, derived from a running step counter.
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <string>

namespace qm {

class RacetrackPosition {
public:
    struct RaceDefinition {
        Int strides_per_lap = 0;
        Int laps = 0;

        // A race without end: the largest lap count whose race length still fits an Int
        // with up to 10000 strides per lap.
        static constexpr Int maxLaps = 922337203685477;

        RaceDefinition(Int strides_per_lap_, Int laps_) : strides_per_lap(strides_per_lap_), laps(laps_) {}
        friend bool operator==(const RaceDefinition&, const RaceDefinition&) = default;
    };

    // strides_per_lap must be at least 1 and strides_per_lap × laps must fit an Int;
    // otherwise the process stops.
    RacetrackPosition(Int i, const RaceDefinition& def);
    RacetrackPosition(Int i, Int strides_per_lap, Int laps) : RacetrackPosition(i, RaceDefinition(strides_per_lap, laps)) {}

    Int i() const { return i_; }
    Int stride() const { return stride_; }
    float percentage() const { return percentage_; }
    Int lap() const { return lap_; }
    float percentage_race() const { return percentage_race_; }
    const RaceDefinition& def() const { return def_; }
    bool isLapStart() const { return stride_ == 0; }

    // Recomputes the derived fields with the current definition.
    void setI(Int i);
    // Stores the definition only: the derived fields follow it from the next setI on.
    void setDef(const RaceDefinition& def) { def_ = def; }

    // "RacetrackPosition(25/10*3)"
    std::string description() const;
    friend bool operator==(const RacetrackPosition&, const RacetrackPosition&) = default;

    // Every key written; decoding requires every key and keeps the values as stored.
    // A missing key or a value of the wrong kind throws nlohmann::json::exception.
    nlohmann::json toJson() const;
    static RacetrackPosition fromJson(const nlohmann::json& json);

private:
    RacetrackPosition(Int i, Int stride, float percentage, Int lap, float percentage_race, const RaceDefinition& def)
        : i_(i), stride_(stride), percentage_(percentage), lap_(lap), percentage_race_(percentage_race), def_(def) {}

    Int i_ = 0;
    Int stride_ = 0;
    float percentage_ = 0;
    Int lap_ = 0;
    float percentage_race_ = 0;
    RaceDefinition def_;
};

nlohmann::json toJson(const RacetrackPosition::RaceDefinition& def);
RacetrackPosition::RaceDefinition raceDefinitionFromJson(const nlohmann::json& json);

}  // namespace qm

template <>
struct std::hash<qm::RacetrackPosition::RaceDefinition> {
    std::size_t operator()(const qm::RacetrackPosition::RaceDefinition& d) const noexcept;
};

template <>
struct std::hash<qm::RacetrackPosition> {
    std::size_t operator()(const qm::RacetrackPosition& p) const noexcept;
};
