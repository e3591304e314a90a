#pragma once

#include <array>
#include <cstdint>

/**
    A small pseudo-random generator that each engine object owns.

    It is the additive feedback generator behind the GNU C library's rand()
    (degree 31, separation 3), so it yields uniform integers in 0..2147483647
    with the same character as the noise the engine was voiced with; seeded
    with 1 it produces exactly the sequence of an unseeded glibc rand().

    Owning one per object instead of calling rand() keeps the audio thread free
    of the C library's lock, stops plug-in instances from stealing each other's
    values, and makes a freshly built object repeat the same output every time.
*/
class RandomGenerator
{
public:
    static constexpr int maxValue = 2147483647;

    explicit RandomGenerator (std::uint32_t initialSeed) noexcept { seed (initialSeed); }

    /** Restarts the sequence; 0 is treated as 1, as the C library does. */
    void seed (std::uint32_t newSeed) noexcept
    {
        if (newSeed == 0)
            newSeed = 1;

        state[0] = newSeed;

        // Park-Miller minimal standard (16807 x mod 2^31 - 1) by Schrage's method, with
        // the same 32-bit signed word as the C library so that every seed, including
        // those above 2^31, gives its sequence.
        auto word = static_cast<std::int32_t> (newSeed);

        for (std::size_t i = 1; i < degree; ++i)
        {
            const std::int64_t hi = word / 127773;
            const std::int64_t lo = word % 127773;
            word = static_cast<std::int32_t> (16807 * lo - 2836 * hi);

            if (word < 0)
                word += 2147483647;

            state[i] = static_cast<std::uint32_t> (word);
        }

        front = separation;
        rear = 0;

        // The first values after filling are strongly correlated with the seed.
        for (std::size_t i = 0; i < degree * 10; ++i)
            next();
    }

    /** Returns the next value, uniform over 0..maxValue. */
    int next() noexcept
    {
        state[front] += state[rear];
        const auto result = static_cast<int> (state[front] >> 1);

        front = front + 1 < degree ? front + 1 : 0;
        rear = rear + 1 < degree ? rear + 1 : 0;

        return result;
    }

private:
    static constexpr std::size_t degree = 31;
    static constexpr std::size_t separation = 3;

    std::array<std::uint32_t, degree> state{};
    std::size_t front = separation;
    std::size_t rear = 0;
};
