/*
 * Turns a stereo block into the output of an input gain, soft clipper, limiter and dry/wet mix,
 * working at four times the sample rate. Chain::process raises each channel through its own
 * Filter, clips and meters both channels together, limits them separately and brings them back
 * down through a second pair of filters. Filter memories, detector envelopes and the clip meter
 * carry over between blocks, while the peak and RMS envelopes start afresh in each one. reset must
 * run before the first block, since it sets the rates and coefficients the limiter and meter use.
 */
#pragma once
// A plain, sample-by-sample rendering of the processing chain with the C
// maths library, written for clarity, not speed. The client's vectorised
// chain must agree with it within float rounding.
#include <cmath>
#include <vector>

namespace ref {

struct Filter {
    int factor = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    void design(int f, double sr) {
        // A repeated factor keeps coefficients and memories, so a filter runs on across blocks.
        if (f == factor) return;
        // The corner depends on the factor alone: 4 gives pi/4, so al is 0.5, b0 about 0.0976 and
        // the gain at zero frequency 1.
        double w0 = M_PI / f;
        (void)sr;
        double s = std::sin(w0), c = std::cos(w0), al = s / std::sqrt(2.0);
        b0 = (float)(0.5 * (1 - c) / (1 + al));
        b1 = (float)((1 - c) / (1 + al));
        b2 = b0;
        a1 = (float)(-2 * c / (1 + al));
        a2 = (float)((1 - al) / (1 + al));
        x1 = x2 = y1 = y2 = 0;
        factor = f;
    }
    float step(float xf) {
        double x = xf;
        // The memories keep y in double; only the returned value is rounded to float.
        double y = (b1 * x1 + b0 * x - a1 * y1) + (b2 * x2 - a2 * y2);
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return (float)y;
    }
};

struct Params {
    float inputDb = 0;
    bool clip = false;
    float top = 0.99f, bottom = -0.99f;
    bool limit = true;
    float ceiling = -3, knee = -18, makeup = 0, mix = 100;
};

struct Detector {
    float env = 0;
    double rate = 0;
};

struct Chain {
    double sr = 48000;
    Filter up[2], down[2];
    Detector det[2];
    float clipDb = 0, hold = 0, step = 0, attackCoeff = 0;
    std::vector<float> clipAmount;  // last block's meter, frames * 4

    void reset(double rate) {
        sr = rate;
        clipDb = 0;
        hold = 0;
        // Seconds per oversampled sample: 1/192000 at 48 kHz.
        step = (float)((rate > 0 ? 1.0 / rate : 0.0) / 4);
        // At 48 kHz this is exp(-60), about 8.8e-27, so rising envelopes jump at once.
        attackCoeff = (float)std::exp(-1.0 / ((200.0f / rate) * 4));
        for (auto& d : det) { d.env = 0; d.rate = rate * 4; }
    }

    static float shape(float x, float T, float B) {
        double ax = std::fabs((double)x);
        // With B at 0.98, an input of 1.0 becomes 0.98 + 0.02 tanh(1), about 0.9952. B must stay
        // below 1, as 1 - B divides.
        if (x > 0 && ax >= B) return (float)(B + (1.0 - B) * std::tanh((ax - B) / (1.0 - B)));
        if (x < 0 && ax >= T) return (float)(-(double)T - (1.0 - T) * std::tanh((ax - T) / (1.0 - T)));
        return x;
    }

    void process(const Params& p, const float* inL, const float* inR, float* outL, float* outR, int frames) {
        const int n = frames * 4;
        clipAmount.assign(n, 0.0f);
        bool silent = true;
        for (int i = 0; i < frames; ++i) if (inL[i] != 0.0f || inR[i] != 0.0f) silent = false;
        // A silent block leaves filters, detectors and the meter's state untouched.
        if (silent) {
            for (int i = 0; i < frames; ++i) outL[i] = outR[i] = 0;
            return;
        }
        // Decibels to a factor: 6 dB becomes exp(0.6908), about 1.995.
        float g = std::exp(p.inputDb * 0.115129255f);
        float makeup = std::exp(p.makeup * 0.115129255f);
        // Makeup is applied after limiting, so the threshold is lowered by it to land on the
        // ceiling.
        float T = p.ceiling - p.makeup;
        float top = p.top, bottom = std::fabs(p.bottom);
        std::vector<float> x[2] = {std::vector<float>(n), std::vector<float>(n)};
        const float* in[2] = {inL, inR};
        float* out[2] = {outL, outR};
        for (int c = 0; c < 2; ++c) {
            up[c].design(4, sr);
            // Only one sample in four carries input, so it is scaled by 4 to keep the level.
            for (int i = 0; i < frames; ++i)
                for (int k = 0; k < 4; ++k) x[c][i * 4 + k] = up[c].step(k == 0 ? in[c][i] * 4.0f : 0.0f);
        }
        if (p.clip) {
            for (int j = 0; j < n; ++j) {
                float R = x[1][j] * g, L = x[0][j] * g;
                float pre = L * 0.5f + R * 0.5f;
                float sL = shape(L, top, bottom), sR = shape(R, top, bottom);
                x[0][j] = sL; x[1][j] = sR;
                float post = sL * 0.5f + sR * 0.5f;
                float a = std::fabs(pre), b = std::fabs(post), cc = 0;
                if (a > 1e-6f && a > b + 1e-7f) cc = std::fmin(20.0f * std::log10(a / std::fmax(b, 1e-12f)), 24.0f);
                // A new maximum is held for 0.05 s, then falls by 48 dB per second.
                if (cc > clipDb) { clipDb = cc; hold = 0.05f; }
                else if (hold > 0) { hold -= step; if (hold < 0) hold = 0; }
                else { clipDb = std::fmax(cc, clipDb - 48 * step); if (clipDb < 0) clipDb = 0; }
                clipAmount[j] = clipDb;
            }
        } else {
            for (int c = 0; c < 2; ++c) for (int j = 0; j < n; ++j) x[c][j] *= g;
        }
        if (p.limit) {
            std::vector<float> gain[2] = {std::vector<float>(n), std::vector<float>(n)};
            float W = std::fabs(p.knee);
            for (int c = 0; c < 2; ++c) {
                std::vector<float> P(n), Q(n);
                for (int j = 0; j < n; ++j) {
                    float xs = x[c][j], e = xs * xs + 1e-10f;
                    if (j == 0) {
                        P[0] = std::fmax((1 - attackCoeff) * xs * xs, xs * xs);
                        Q[0] = e * (1 - attackCoeff);
                    } else {
                        float cp = P[j - 1] < e ? attackCoeff : 0.02f;
                        P[j] = std::fmax((1 - cp) * e + cp * P[j - 1], e);
                        float cq = Q[j - 1] < e ? attackCoeff : 0.02f;
                        Q[j] = Q[j - 1] * cq + (1 - cq) * e;
                    }
                }
                for (int j = 0; j < n; ++j) {
                    float xs = x[c][j], e = xs * xs + 1e-10f;
                    float C = std::sqrt(P[j]) / std::sqrt(Q[j] + 1e-10f);
                    // In milliseconds: C = 1 gives attack 80 and release 300 (520 capped); C = 4
                    // gives 10 and 27.5.
                    float a = std::fmin(160.0f / (C * C), 80.0f);
                    float A = a < 1e-12f ? 1e-12f : a;
                    float r = 600.0f / (C * C) - A;
                    float Rr = r < 1e-7f ? 1e-7f : std::fmin(r, 300.0f);
                    double F = det[c].rate * 0.001;
                    float rc = (float)std::exp(-0.9996723430813206 / (F * Rr));
                    float ac = (float)std::exp(-0.9996723430813206 / (F * A));
                    float k = det[c].env < e ? ac : rc;
                    det[c].env = (1 - k) * e + det[c].env * k;
                    float level = std::sqrt(det[c].env);
                    float X = 20 * std::log10(level + 1e-10f);
                    float d = X - T, Y;
                    // With T = -3 and W = 18 the knee runs from -12 to 6 dB; at X = -3, Y is
                    // -5.25.
                    if (2 * d < -W) Y = X;
                    else if (2 * std::fabs(d) <= W && W > 0) Y = X - (d + W / 2) * (d + W / 2) / (2 * W);
                    else Y = T;
                    float G = Y - X;
                    // Holds the peak envelope to T even where the averaged level lags behind.
                    G = std::fmin(T - 10 * std::log10(P[j] + 1e-10f), G);
                    gain[c][j] = G;
                }
            }
            for (int c = 0; c < 2; ++c)
                for (int j = 0; j < n; ++j) x[c][j] = (std::exp(gain[c][j] * 0.115129255f) * x[c][j]) * makeup;
        }
        float mix = p.mix / 100.0f;
        for (int c = 0; c < 2; ++c) {
            down[c].design(4, sr);
            for (int i = 0; i < frames; ++i) {
                float first = 0;
                // All four samples must pass the filter to advance its memories; only the first is
                // kept.
                for (int k = 0; k < 4; ++k) {
                    float y = down[c].step(x[c][i * 4 + k]);
                    if (k == 0) first = y;
                }
                out[c][i] = (1 - mix) * (in[c][i] * g) + first * mix;
            }
        }
    }
};

}  // namespace ref
