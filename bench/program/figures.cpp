/*
 * Prints figures as they are added and collects them for a JSON object, with two decimals in both.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vc::bench {
namespace {

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

void Figures::add(std::string name, double value, std::string unit) {
    std::printf("%s: %s %s\n", name.c_str(), number(value).c_str(), unit.c_str());
    // Shows the figure at once even when stdout is a pipe.
    std::fflush(stdout);
    // Moves the strings only after the print has used them.
    figures_.push_back({std::move(name), value, std::move(unit)});
}

std::string Figures::json() const {
    std::string text = "{";
    for (const Figure& f : figures_) {
        if (text.size() > 1) text += ", ";
        text += "\"" + f.name + "\": " + number(f.value);
    }
    return text + "}";
}

double percentile(std::vector<double> samples, double share) {
    if (samples.empty()) return 0;
    std::ranges::sort(samples);
    // For 50 samples, 0.95 gives rank 48, index 47. The clamp lifts rank 0 to the smallest sample.
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

}  // namespace vc::bench
