/*
 * Splits a running stride count into a lap and a stride within that lap, and gives positions a
 * JSON form and a hash. setI is where the derived fields are computed from the count and the race
 * definition, and the public constructor goes through it. Reading JSON instead takes the derived
 * fields as stored, after checking the kind of each member.
 */
#include "QuillmarkAll/grids/RacetrackPosition.h"

namespace qm {

namespace {

// Mixes one more value into a running hash. The result depends on order, so swapping strides per
// lap and laps generally gives another hash.
std::size_t combine(std::size_t h, std::size_t value) {
    return h ^ (value + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

// Negative zero hashes like zero, as the two compare equal.
std::size_t hashFloat(float value) { return std::hash<float>()(value == 0 ? 0.0f : value); }

// An integer kind only: a fractional number or a text is a type mismatch.
Int integerValue(const nlohmann::json& json, const char* key) {
    // at() throws when the key is absent, so a missing member is an error and not a zero.
    const auto& value = json.at(key);
    // True for signed and unsigned integers alike; 3.0 is stored as a float and is refused.
    if (!value.is_number_integer())
        throw nlohmann::json::type_error::create(302, std::string("\"") + key + "\" must be an integer", &value);
    // Must come before get, which converts without a range check and would turn a too large
    // unsigned value into a wrong Int.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<Int>::max()))
        throw nlohmann::json::out_of_range::create(406, std::string("\"") + key + "\" does not fit Int", &value);
    return value.get<Int>();
}

// Whole numbers are accepted as well, since a percentage may be written as 0 or 1.
float floatValue(const nlohmann::json& json, const char* key) {
    const auto& value = json.at(key);
    if (!value.is_number())
        throw nlohmann::json::type_error::create(302, std::string("\"") + key + "\" must be a number", &value);
    return value.get<float>();
}

}  // namespace

// def_ has to be in place before setI runs, because every derived field is computed from it.
RacetrackPosition::RacetrackPosition(Int i, const RaceDefinition& def) : def_(def) { setI(i); }

void RacetrackPosition::setI(Int i) {
    const Int spl = def_.strides_per_lap;
    // Both the remainder and the division below use this as divisor.
    precondition(spl != 0, "a race needs at least one stride per lap");
    const Int raceLength = checkedMul(spl, def_.laps);
    i_ = i;
    // With 400 strides per lap, i = 850 gives stride 50, lap 2 and percentage 50 / 400 = 0.125.
    // Laps count from 0.
    stride_ = checkedRem(i, spl);
    lap_ = checkedDiv(i, spl);
    percentage_ = float(stride_) / float(spl);
    percentage_race_ = float(stride_) / float(raceLength);
}

// Shows the count, then strides per lap times laps, such as "RacetrackPosition(850/400*3)".
std::string RacetrackPosition::description() const {
    return "RacetrackPosition(" + std::to_string(i_) + "/" + std::to_string(def_.strides_per_lap) + "*" +
           std::to_string(def_.laps) + ")";
}

nlohmann::json toJson(const RacetrackPosition::RaceDefinition& def) {
    return {{"strides_per_lap", def.strides_per_lap}, {"laps", def.laps}};
}

RacetrackPosition::RaceDefinition raceDefinitionFromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw nlohmann::json::type_error::create(302, "a race definition must be an object", &json);
    return {integerValue(json, "strides_per_lap"), integerValue(json, "laps")};
}

// Writes the derived fields beside i, and fromJson requires all of them, so the member names in
// both must stay the same.
nlohmann::json RacetrackPosition::toJson() const {
    return {{"i", i_},     {"stride", stride_},   {"percentage", percentage_},
            {"lap", lap_}, {"percentage_race", percentage_race_}, {"def", qm::toJson(def_)}};
}

// The stored stride, lap and percentages are passed on as read; nothing here recomputes them from
// i.
RacetrackPosition RacetrackPosition::fromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw nlohmann::json::type_error::create(302, "a race-track position must be an object", &json);
    return {integerValue(json, "i"),   integerValue(json, "stride"),        floatValue(json, "percentage"),
            integerValue(json, "lap"), floatValue(json, "percentage_race"), raceDefinitionFromJson(json.at("def"))};
}

}  // namespace qm

std::size_t std::hash<qm::RacetrackPosition::RaceDefinition>::operator()(
    const qm::RacetrackPosition::RaceDefinition& d) const noexcept {
    return qm::combine(std::hash<qm::Int>()(d.strides_per_lap), std::hash<qm::Int>()(d.laps));
}

// Floats go through hashFloat, not std::hash directly, so positions differing only in the sign of
// a zero hash alike.
std::size_t std::hash<qm::RacetrackPosition>::operator()(const qm::RacetrackPosition& p) const noexcept {
    std::size_t h = std::hash<qm::Int>()(p.i());
    h = qm::combine(h, std::hash<qm::Int>()(p.stride()));
    h = qm::combine(h, qm::hashFloat(p.percentage()));
    h = qm::combine(h, std::hash<qm::Int>()(p.lap()));
    h = qm::combine(h, qm::hashFloat(p.percentage_race()));
    h = qm::combine(h, std::hash<qm::Int>()(p.def().strides_per_lap));
    return qm::combine(h, std::hash<qm::Int>()(p.def().laps));
}
