#include "par/career_simulation.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "game/rules/random.h"

namespace plum::par {

namespace {

// A bijective mix of 32 bits (the finaliser of MurmurHash3): nearby inputs give unrelated
// seeds, and distinct inputs distinct seeds.
std::uint32_t mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

// Players are handed out in blocks, so threads that finish early take more work. A block
// is a fraction of a millisecond, so the last one leaves the other threads idle only
// briefly, and the shared counter is touched once per block.
constexpr std::uint64_t kPlayersPerBlock = 4;

// Each thread's tally on cache lines of its own: neighbouring tallies in one array would
// share a line, and every career's tally would pull it from the other thread's core.
struct alignas(64) ThreadTally {
    SimulationTally tally;
};

void playBlocks(const SimulationSettings& s, const StopResults& results,
                std::atomic<std::uint64_t>& nextPlayer, SimulationTally& tally) {
    for (;;) {
        // fetch_add returns the counter as it was before the addition, so no two threads get the
        // same block. With 40 players the blocks start at 0, 16 and 32, the last one is cut at 40,
        // and a claim of 48 or more ends the worker.
        const std::uint64_t begin = nextPlayer.fetch_add(kPlayersPerBlock);
        if (begin >= s.players) return;
        const std::uint64_t end = std::min(begin + kPlayersPerBlock, s.players);
        for (std::uint64_t p = begin; p < end; ++p) tally.add(playPlayer(s, results, p));
    }
}

}  // namespace

std::uint32_t playerSeed(std::uint32_t runSeed, std::uint64_t player) {
    // Without the inner mix, seed 1 with player 1 and seed 2 with player 0 would share a stream.
    return mix(mix(runSeed) + static_cast<std::uint32_t>(player));
}

template <class Evaluation>
CareerTally playPlayer(const SimulationSettings& s, const Evaluation& evaluate,
                       std::uint64_t player) {
    Random rng(playerSeed(s.seed, player));
    return playCareer(s.credit, s.spins, evaluate, rng);
}

// The template's body is visible only here, so other files can link against just these two
// instantiations.
template CareerTally playPlayer(const SimulationSettings&, const StopResults&, std::uint64_t);
template CareerTally playPlayer(const SimulationSettings&, const WindowEvaluation&, std::uint64_t);

void SimulationTally::add(const CareerTally& c) {
    ++players;
    ranShort += c.ranShort;
    rtp.add(c.paid, c.stake);
    // A career refused at its first spin adds 0 over 0 to the sums but still counts as an
    // observation.
    rtpEarly.add(c.earlyPaid, c.earlyStake);
    streakShare.add(c.streakSpins, c.spins);
    hitFrequency.add(c.hits, c.spins);
}

void SimulationTally::merge(const SimulationTally& o) {
    players += o.players;
    ranShort += o.ranShort;
    rtp.merge(o.rtp);
    rtpEarly.merge(o.rtpEarly);
    streakShare.merge(o.streakShare);
    hitFrequency.merge(o.hitFrequency);
}

std::uint64_t SimulationTally::spins() const {
    return static_cast<std::uint64_t>(streakShare.denominatorSum());
}

SimulationTally simulateCareers(const SimulationSettings& settings) {
    const unsigned threads = std::max(1u, settings.threads);
    // On a line of its own too: every fetch would otherwise evict what lies beside it on
    // the stack (the table's handle, which every spin reads) from the other cores.
    alignas(64) std::atomic<std::uint64_t> nextPlayer{0};
    alignas(64) const StopResults table(settings.bet);
    std::vector<ThreadTally> tallies(threads);
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 1; t < threads; ++t)
            workers.emplace_back(
                [&, t] { playBlocks(settings, table, nextPlayer, tallies[t].tally); });
        playBlocks(settings, table, nextPlayer, tallies[0].tally);
    }
    SimulationTally total;
    for (const ThreadTally& t : tallies) total.merge(t.tally);
    return total;
}

}  // namespace plum::par
