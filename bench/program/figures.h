#pragma once

#include <string>
#include <vector>

namespace vc::bench {

// The measured figures in the order taken: each printed as "name: value unit" when added, all together as one
// JSON object at the end.
class Figures {
public:
    void add(std::string name, double value, std::string unit);
    std::string json() const;

private:
    struct Figure {
        std::string name;
        double value;
        std::string unit;
    };
    std::vector<Figure> figures_;
};

// The value below which `share` (0..1) of the samples lie, by the nearest rank; 0 for no samples.
double percentile(std::vector<double> samples, double share);

}  // namespace vc::bench
