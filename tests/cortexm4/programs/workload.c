/* The programs' work: arithmetic, loops, calls, division, bit fields, 64-bit
   values and single-precision floating point. */
#include "workload.h"

/* The widths add up to 32 bits: 3 + 7 + 5 + 17. */
struct Fields {
    uint32_t a : 3;
    uint32_t b : 7;
    int32_t c : 5;
    uint32_t d : 17;
};

/* A linear congruential generator. Unsigned arithmetic wraps modulo 2^32, and the fixed seed in
   workload_run makes the sequence the same on every run. */
static uint32_t next_random(uint32_t* state)
{
    *state = *state * 1664525u + 1013904223u;
    return *state;
}

static uint32_t gcd(uint32_t a, uint32_t b)
{
    /* Euclid's algorithm. For 3213 and 1386 the remainders are 441, 63 and 0, so the result is 63.
       With b zero, a comes back unchanged. */
    while (b) {
        uint32_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

/* Each call above 1 makes two more, which works the call stack; fib(15) is 610. */
static int32_t fib(int32_t n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

static uint32_t popcount(uint32_t v)
{
    uint32_t n = 0;
    while (v) {
        /* Clears the lowest set bit, so the loop runs once per set bit: 12 becomes 8, then 0,
           giving 2. */
        v &= v - 1;
        ++n;
    }
    return n;
}

static uint32_t crc32(const uint8_t* data, uint32_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < length; ++i) {
        crc ^= data[i];
        /* Eight bits are shifted out, lowest first. 0 - (crc & 1) is all ones when the low bit is
           set and zero otherwise, so the polynomial is applied without a branch. */
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

static void sort(int32_t* v, uint32_t n)
{
    /* Insertion sort: v[0] to v[i-1] are in order before each pass. Testing j > 0 first keeps v[j
       - 1] inside the array. */
    for (uint32_t i = 1; i < n; ++i) {
        int32_t key = v[i];
        uint32_t j = i;
        while (j > 0 && v[j - 1] > key) {
            v[j] = v[j - 1];
            --j;
        }
        v[j] = key;
    }
}

static uint32_t bits_of_float(float f)
{
    /* The union gives the bit pattern instead of a converted value: 1.0f becomes 3F800000. */
    union {
        float f;
        uint32_t u;
    } x;
    x.f = f;
    return x.u;
}

static float horner(const float* c, uint32_t n, float x)
{
    /* c[0] belongs to the highest power: {1.5, -2.25} evaluates to 1.5x - 2.25. */
    float r = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
        r = r * x + c[i];
    return r;
}

static float sqrt_newton(float v)
{
    /* Starting at v or 1, whichever is larger, puts x at or above the root and keeps the divisor
       away from zero. */
    float x = v > 1.0f ? v : 1.0f;
    for (int i = 0; i < 20; ++i)
        x = 0.5f * (x + v / x);
    return x;
}

uint32_t workload_run(uint32_t* out)
{
    uint32_t n = 0;
    uint32_t state = 12345;

    /* Integer arithmetic and division, signed and unsigned. */
    for (int i = 0; i < 8; ++i) {
        /* The shift grows from 0 to 21 bits, so divisors shrink and quotients grow over the eight
           rounds. */
        uint32_t a = next_random(&state), b = next_random(&state) >> (i * 3);
        /* Setting bit 0 keeps the signed divisor from being zero; b itself may be zero and is
           tested on the next line. */
        int32_t sa = (int32_t)a, sb = (int32_t)(b | 1u);
        out[n++] = b ? a / b : 0;
        out[n++] = (uint32_t)(sa / sb) ^ (uint32_t)(sa % sb);
    }
    out[n++] = gcd(1071u * 3u, 462u * 3u);
    out[n++] = (uint32_t)fib(15);

    /* Shifts, rotations and bit counting. */
    {
        uint32_t v = next_random(&state);
        out[n++] = (v << 7) | (v >> 25);
        out[n++] = (uint32_t)((int32_t)v >> 13);
        out[n++] = popcount(v);
        out[n++] = v & 0xFFFF00FFu;
    }

    /* Bit fields. */
    {
        struct Fields f;
        f.a = 5;
        f.b = 100;
        f.c = -7;
        f.d = 0x1ABCD;
        /* 100 + 5 is 105, which still fits the seven bits of b. */
        f.b = f.b + f.a;
        /* 5 + 840 - 21 + 109517 gives 110341; the negative term wraps as unsigned and the sum
           wraps back. */
        out[n++] = f.a + f.b * 8u + (uint32_t)(f.c * 3) + f.d;
    }

    /* 64-bit values. */
    {
        uint64_t x = ((uint64_t)next_random(&state) << 32) | next_random(&state);
        /* An odd y cannot be zero, so the division below is defined. */
        uint64_t y = next_random(&state) | 1u;
        uint64_t p = x * y;
        int64_t s = (int64_t)x >> 7;
        out[n++] = (uint32_t)p;
        out[n++] = (uint32_t)(p >> 32);
        out[n++] = (uint32_t)(x / y);
        out[n++] = (uint32_t)(s >> 20);
    }

    /* Memory: CRC of a table and a sort. */
    {
        uint8_t bytes[64];
        int32_t values[24];
        for (uint32_t i = 0; i < 64; ++i)
            bytes[i] = (uint8_t)next_random(&state);
        out[n++] = crc32(bytes, 64);
        for (uint32_t i = 0; i < 24; ++i)
            values[i] = (int32_t)next_random(&state) >> 4;
        sort(values, 24);
        /* After sorting, these are the smallest, the twelfth and the largest value. */
        out[n++] = (uint32_t)values[0];
        out[n++] = (uint32_t)values[11];
        out[n++] = (uint32_t)values[23];
        {
            int16_t h[4] = {-3, 300, -32768, 32767};
            int8_t b[4] = {-1, 127, -128, 5};
            /* Both sums are computed as int after promotion, so nothing wraps at 8 or 16 bits:
               -900 - 32768 + 32767 is -901, and -1 - 16256 + 5 is -16252. */
            out[n++] = (uint32_t)(h[0] * h[1] + h[2] + h[3]);
            out[n++] = (uint32_t)(b[0] + b[1] * b[2] + b[3]);
        }
    }

    /* Single-precision floating point. */
    {
        const float coefficients[5] = {1.5f, -2.25f, 0.125f, 3.0f, -0.5f};
        float x = 0.75f, acc = 0.0f;
        for (int i = 0; i < 10; ++i) {
            acc += horner(coefficients, 5, x) / (float)(i + 1);
            x = x * 1.125f - 0.0625f;
        }
        /* Results are kept as bit patterns, so a comparison is exact to the last bit. */
        out[n++] = bits_of_float(acc);
        out[n++] = bits_of_float(sqrt_newton(2.0f));
        out[n++] = bits_of_float(sqrt_newton(12345.678f));
        out[n++] = (uint32_t)(int32_t)(acc * 1000.0f);
        out[n++] = (uint32_t)(int32_t)(-2.75f * (float)(int32_t)(state & 0xFF));
        {
            float a = (float)(int32_t)next_random(&state);
            float b = (float)next_random(&state);
            out[n++] = bits_of_float(a);
            out[n++] = bits_of_float(b);
            out[n++] = bits_of_float(a / b);
            out[n++] = a < b ? 1u : 0u;
            out[n++] = a >= -b ? 1u : 0u;
            /* Dividing by 1024 brings the value within 2^21 in magnitude, so the conversion to
               int32_t cannot overflow. */
            out[n++] = (uint32_t)(int32_t)(a / 1024.0f);
        }
    }
    /* This run stores 44 results; entries of out beyond that are left as they were. */
    return n;
}
