// Paired measurements for the benchmarks that compare Orvix with an anchor (cvs itself, a
// pipe, a window built by the benchmark): each pair runs both sides one after the other,
// in an order that alternates from pair to pair, so that the machine's load and a warm
// cache hit both alike. Every figure reported is the median over the pairs, with the
// smallest and the largest.
//
// Use one Pairs per benchmark, one pair per iteration of the benchmark's loop:
//
//   bench::Pairs pairs;
//   for (auto _ : state)
//       if (!pairs.Run(measure, anchor)) { state.SkipWithError("a run failed"); return; }
//   pairs.Report(state, "orvix", "cvs", bench::Pairs::kMilliseconds);
//
// where measure and anchor return the seconds one run took, or a negative value when it
// failed. Not thread-safe; the benchmark's thread only.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvix::bench {

class Pairs {
public:
    // Fewer pairs make a median that moves with the machine's load.
    static constexpr int kMinimumPairs = 21;

    struct Scale {
        double factor;      // seconds times this factor
        const char* suffix; // the unit in the counters' names
    };
    static constexpr Scale kSeconds{1, "s"};
    static constexpr Scale kMilliseconds{1e3, "ms"};
    static constexpr Scale kMicroseconds{1e6, "us"};

    // Runs one pair: the anchor first in every second pair. False when either side failed.
    template <class Measured, class Anchor> bool Run(Measured&& measured, Anchor&& anchor) {
        const bool anchorFirst = measured_.size() % 2 == 1;
        double anchorSeconds = anchorFirst ? anchor() : 0;
        const double measuredSeconds = measured();
        if (!anchorFirst)
            anchorSeconds = anchor();
        if (measuredSeconds < 0 || anchorSeconds < 0)
            return false;
        Add(measuredSeconds, anchorSeconds);
        return true;
    }

    void Add(double measuredSeconds, double anchorSeconds) {
        measured_.push_back(measuredSeconds);
        anchor_.push_back(anchorSeconds);
    }

    [[nodiscard]] std::size_t Count() const { return measured_.size(); }

    struct Spread {
        double median = 0;
        double min = 0;
        double max = 0;
    };
    [[nodiscard]] static Spread Of(std::vector<double> values) {
        if (values.empty())
            return {};
        std::sort(values.begin(), values.end());
        return {values[values.size() / 2], values.front(), values.back()};
    }

    [[nodiscard]] Spread Measured() const { return Of(measured_); }
    [[nodiscard]] Spread Anchor() const { return Of(anchor_); }
    // measured / anchor within each pair.
    [[nodiscard]] Spread Ratio() const {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < measured_.size(); ++i)
            ratios.push_back(anchor_[i] > 0 ? measured_[i] / anchor_[i] : 0);
        return Of(ratios);
    }
    // measured - anchor within each pair, in seconds.
    [[nodiscard]] Spread Beyond() const {
        std::vector<double> differences;
        for (std::size_t i = 0; i < measured_.size(); ++i)
            differences.push_back(measured_[i] - anchor_[i]);
        return Of(differences);
    }

    // Counters: NAME_UNIT and ANCHOR_UNIT (medians), ratio with ratio_min and ratio_max,
    // beyond_UNIT with its min and max (the per-pair difference), and pairs. A run of
    // fewer than kMinimumPairs pairs is reported as an error.
    void Report(benchmark::State& state, const std::string& name, const std::string& anchorName,
                Scale scale) const {
        if (Count() < static_cast<std::size_t>(kMinimumPairs)) {
            state.SkipWithError("fewer pairs than a median needs");
            return;
        }
        const std::string unit = std::string("_") + scale.suffix;
        state.counters[name + unit] = Measured().median * scale.factor;
        state.counters[anchorName + unit] = Anchor().median * scale.factor;
        const Spread ratio = Ratio();
        state.counters["ratio"] = ratio.median;
        state.counters["ratio_min"] = ratio.min;
        state.counters["ratio_max"] = ratio.max;
        const Spread beyond = Beyond();
        state.counters["beyond" + unit] = beyond.median * scale.factor;
        state.counters["beyond_min" + unit] = beyond.min * scale.factor;
        state.counters["beyond_max" + unit] = beyond.max * scale.factor;
        state.counters["pairs"] = static_cast<double>(Count());
    }

private:
    std::vector<double> measured_;
    std::vector<double> anchor_;
};

} // namespace orvix::bench
