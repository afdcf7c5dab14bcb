#include "engine/physics/triangle_ray_tree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace dh {
namespace {

constexpr int kBins = 16;
constexpr int kLeafSize = 2;  // a leaf is never split below this
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFarAway = 1e30f;

struct Box {
    float lo[3] = {kInf, kInf, kInf};
    float hi[3] = {-kInf, -kInf, -kInf};
    void add(const float* p) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    void add(const Box& b) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], b.lo[k]);
            hi[k] = std::max(hi[k], b.hi[k]);
        }
    }
    // The surface a ray meets the box through, weighted for a game on the ground: long rays run
    // level (a driver's look ahead), the rays that point down are short (wheels, floor probes).
    // Level rays see the upright faces; giving the top a tenth of its area keeps walls and road
    // in separate boxes early (a third fewer nodes per level ray, a tenth more per downward one).
    float area() const {
        if (lo[0] > hi[0]) return 0.0f;
        const float x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
        return (x + z) * y + 0.1f * z * x;
    }
};

// A node of the binary tree the wide one is made from.
struct BinaryNode {
    Box box;
    int left = -1, right = -1;  // children, or -1 for a leaf
    int begin = 0, end = 0;     // a leaf's triangles in Build::order
};

}  // namespace

struct TriangleRayTree::Build {
    std::vector<Box> bounds;  // per mesh triangle
    std::vector<std::array<float, 3>> centres;
    std::vector<int> order;   // mesh triangle indices, partitioned as nodes are made
    std::vector<BinaryNode> binary;
    const float* xyz = nullptr;
    const int* indices = nullptr;
    float pad = 0.0f;         // boxes grow by this so rounding never hides a hit

    int split(int begin, int end, int depth);
};

// The binary tree over order[begin, end): binned surface-area splits down to small leaves (a
// triangle test costs more than a box test).
int TriangleRayTree::Build::split(int begin, int end, int depth) {
    const int at = static_cast<int>(binary.size());
    binary.emplace_back();
    Box box, spread;
    for (int i = begin; i < end; ++i) {
        box.add(bounds[order[i]]);
        spread.add(centres[order[i]].data());
    }
    const int count = end - begin;
    int axis = -1, bin = 0;
    float best = kInf;
    if (count > kLeafSize && depth < kMaxDepth) {
        for (int k = 0; k < 3; ++k) {
            const float extent = spread.hi[k] - spread.lo[k];
            if (!(extent > 0.0f)) continue;
            Box bins[kBins];
            int counts[kBins] = {};
            const float scale = kBins / extent;
            for (int i = begin; i < end; ++i) {
                const int t = order[i];
                const int b = std::min(kBins - 1, static_cast<int>((centres[t][k] - spread.lo[k]) * scale));
                bins[b].add(bounds[t]);
                ++counts[b];
            }
            float rightArea[kBins];
            int rightCount[kBins];
            Box right;
            int n = 0;
            for (int i = kBins - 1; i > 0; --i) {
                right.add(bins[i]);
                n += counts[i];
                rightArea[i] = right.area();
                rightCount[i] = n;
            }
            Box left;
            n = 0;
            for (int i = 0; i < kBins - 1; ++i) {
                left.add(bins[i]);
                n += counts[i];
                if (n == 0 || rightCount[i + 1] == 0) continue;
                const float cost = static_cast<float>(n) * left.area() + static_cast<float>(rightCount[i + 1]) * rightArea[i + 1];
                if (cost < best) {
                    best = cost;
                    axis = k;
                    bin = i + 1;
                }
            }
        }
    }
    int middle = begin;
    if (axis >= 0) {
        const float scale = kBins / (spread.hi[axis] - spread.lo[axis]);
        middle = static_cast<int>(std::partition(order.begin() + begin, order.begin() + end, [&](int t) {
                                      return std::min(kBins - 1, static_cast<int>((centres[t][axis] - spread.lo[axis]) * scale)) < bin;
                                  }) -
                                  order.begin());
    } else if (count > kLeafSize && depth < kMaxDepth) {
        middle = begin + count / 2;  // centres all in one place: halve by order
    }
    for (int k = 0; k < 3; ++k) {
        box.lo[k] -= pad;
        box.hi[k] += pad;
    }
    binary[at].box = box;
    if (middle <= begin || middle >= end) {
        binary[at].begin = begin;
        binary[at].end = end;
        return at;
    }
    const int left = split(begin, middle, depth + 1);
    const int right = split(middle, end, depth + 1);
    binary[at].left = left;
    binary[at].right = right;
    return at;
}

void TriangleRayTree::build(const float* xyz, const int* indices, int triangleCount) {
    nodes_.clear();
    triangles_.clear();
    if (triangleCount <= 0) return;
    Build b;
    b.xyz = xyz;
    b.indices = indices;
    b.bounds.resize(static_cast<std::size_t>(triangleCount));
    b.centres.resize(static_cast<std::size_t>(triangleCount));
    b.order.resize(static_cast<std::size_t>(triangleCount));
    Box all;
    for (int t = 0; t < triangleCount; ++t) {
        Box& box = b.bounds[t];
        for (int j = 0; j < 3; ++j) box.add(xyz + 3 * indices[3 * t + j]);
        for (int k = 0; k < 3; ++k) b.centres[t][k] = 0.5f * (box.lo[k] + box.hi[k]);
        b.order[t] = t;
        all.add(box);
    }
    float size = 0.0f;
    for (int k = 0; k < 3; ++k) size = std::max({size, std::fabs(all.lo[k]), std::fabs(all.hi[k])});
    b.pad = 1e-4f + size * 1e-6f;
    b.binary.reserve(static_cast<std::size_t>(2 * triangleCount / kLeafSize + 1));
    b.split(0, triangleCount, 0);
    triangles_.reserve(static_cast<std::size_t>(triangleCount));
    collapse(b, 0);
}

// The wide node standing for binary node `binary`: its children, the larger inner ones opened
// until there are four.
int TriangleRayTree::collapse(Build& b, int binary) {
    int children[4] = {binary, -1, -1, -1};
    int n = 1;
    if (b.binary[binary].left >= 0) {
        children[0] = b.binary[binary].left;
        children[1] = b.binary[binary].right;
        n = 2;
    }
    while (n < 4) {
        int open = -1;
        float largest = -1.0f;
        for (int i = 0; i < n; ++i) {
            const BinaryNode& c = b.binary[children[i]];
            if (c.left >= 0 && c.box.area() > largest) {
                largest = c.box.area();
                open = i;
            }
        }
        if (open < 0) break;
        const BinaryNode& c = b.binary[children[open]];
        children[open] = c.left;
        children[n++] = c.right;
    }
    // In order along the axis the node is longest on, so that a ray walks them nearest first
    // (mostly) without sorting.
    Box whole;
    for (int i = 0; i < n; ++i) whole.add(b.binary[children[i]].box);
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (whole.hi[k] - whole.lo[k] > whole.hi[axis] - whole.lo[axis]) axis = k;
    std::sort(children, children + n, [&](int x, int y) {
        return b.binary[x].box.lo[axis] + b.binary[x].box.hi[axis] < b.binary[y].box.lo[axis] + b.binary[y].box.hi[axis];
    });
    const int at = static_cast<int>(nodes_.size());
    nodes_.emplace_back();
    nodes_[at].axis = axis;
    for (int i = 0; i < 4; ++i) {
        // No child: a point far out of any ray's reach (an empty box would pass the slab test).
        Box box;
        for (int k = 0; k < 3; ++k) box.lo[k] = box.hi[k] = kFarAway;
        std::int32_t first = 0, count = -1;
        if (i < n) {
            const BinaryNode& c = b.binary[children[i]];
            box = c.box;
            if (c.left < 0) {
                first = static_cast<std::int32_t>(triangles_.size());
                count = c.end - c.begin;
                for (int j = c.begin; j < c.end; ++j) {
                    const int t = b.order[j];
                    Triangle tri;
                    for (int v = 0; v < 3; ++v) {
                        const float* p = b.xyz + 3 * b.indices[3 * t + v];
                        tri.corners[v] = btVector3(p[0], p[1], p[2]);
                    }
                    tri.index = t;
                    triangles_.push_back(tri);
                }
            } else {
                first = collapse(b, children[i]);
                count = 0;
            }
        }
        Node& node = nodes_[at];
        for (int k = 0; k < 3; ++k) {
            node.box[k][i] = box.lo[k];
            node.box[3 + k][i] = box.hi[k];
        }
        node.first[i] = first;
        node.count[i] = count;
    }
    return at;
}

void TriangleRayTree::testLeaf(int first, int count, btTriangleRaycastCallback& hits) const {
    for (int i = first; i < first + count; ++i) {
        const Triangle& t = triangles_[i];
        btVector3 corners[3] = {t.corners[0], t.corners[1], t.corners[2]};
        hits.processTriangle(corners, 0, t.index);
    }
}

namespace {

// Of four floats side by side: which lanes are set, one bit each; lane-wise larger, smaller.
template <class Mask>
unsigned laneBits(const Mask& m) {
#if defined(__SSE__)
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(m)));
#else
    return (m[0] ? 1u : 0u) | (m[1] ? 2u : 0u) | (m[2] ? 4u : 0u) | (m[3] ? 8u : 0u);
#endif
}
template <class V>
V larger(V a, V b) {
#if defined(__SSE__)
    return reinterpret_cast<V>(_mm_max_ps(reinterpret_cast<__m128>(a), reinterpret_cast<__m128>(b)));
#else
    return a > b ? a : b;
#endif
}
template <class V>
V smaller(V a, V b) {
#if defined(__SSE__)
    return reinterpret_cast<V>(_mm_min_ps(reinterpret_cast<__m128>(a), reinterpret_cast<__m128>(b)));
#else
    return a < b ? a : b;
#endif
}

}  // namespace

void TriangleRayTree::cast(const btVector3& from, const btVector3& to, btTriangleRaycastCallback& hits, int start) const {
    if (nodes_.empty() || !(hits.m_hitFraction > 0.0f)) return;
    // Per axis: the inverse of the ray's travel (a huge one where it does not move keeps the
    // slab test free of 0 * inf), the start over that travel, and which of a box's sides the
    // ray enters by and leaves by.
    Lanes inv[3], origin[3];
    int enter[3], leave[3];
    bool backwards[3];
    for (int k = 0; k < 3; ++k) {
        const float d = to[k] - from[k];
        const float i = std::fabs(d) > 1e-30f ? 1.0f / d : std::copysign(1e30f, d);
        inv[k] = Lanes{i, i, i, i};
        origin[k] = inv[k] * from[k];
        backwards[k] = i < 0.0f;
        enter[k] = backwards[k] ? 3 + k : k;
        leave[k] = backwards[k] ? k : 3 + k;
    }
    struct Pending {
        std::int32_t first, count;
        float entry;
    };
    // Each wide node visited leaves at most three children waiting.
    Pending stack[3 * (kMaxDepth + 2)];
    int depth = 0;
    int node = start;
    for (;;) {
        const Node& w = nodes_[node];
        const float limit = hits.m_hitFraction;
        Lanes t0 = {0, 0, 0, 0}, t1 = {limit, limit, limit, limit};
        for (int k = 0; k < 3; ++k) {
            t0 = larger(t0, w.box[enter[k]] * inv[k] - origin[k]);
            t1 = smaller(t1, w.box[leave[k]] * inv[k] - origin[k]);
        }
        // The children entered go on the stack so that the nearest along the node's axis
        // comes off first.
        unsigned entered = laneBits(t0 <= t1);
        auto wait = [&](int i) { stack[depth++] = {w.first[i], w.count[i], t0[i]}; };
        if (backwards[w.axis]) {
            for (; entered; entered &= entered - 1) wait(__builtin_ctz(entered));
        } else {
            for (; entered; entered &= ~(1u << (31 - __builtin_clz(entered)))) wait(31 - __builtin_clz(entered));
        }
        // Leaves are tested as they come up; the next wide node is walked.
        node = -1;
        while (depth > 0) {
            const Pending p = stack[--depth];
            if (p.entry > hits.m_hitFraction) continue;
            if (p.count == 0) {
                node = p.first;
                break;
            }
            testLeaf(p.first, p.count, hits);
        }
        if (node < 0) return;
    }
}

int TriangleRayTree::startInBox(const btVector3& lo, const btVector3& hi) const {
    if (nodes_.empty()) return -1;
    // Down while a single inner child meets the box: a ray inside it enters nothing else.
    int node = 0;
    for (;;) {
        const Node& w = nodes_[node];
        int meeting = 0, only = -1;
        for (int i = 0; i < 4; ++i) {
            if (w.count[i] < 0) continue;
            if (w.box[0][i] > hi.x() || w.box[3][i] < lo.x() || w.box[1][i] > hi.y() || w.box[4][i] < lo.y() ||
                w.box[2][i] > hi.z() || w.box[5][i] < lo.z())
                continue;
            ++meeting;
            only = i;
        }
        if (meeting == 0) return node == 0 ? -1 : node;
        if (meeting > 1 || w.count[only] != 0) return node;
        node = w.first[only];
    }
}

}  // namespace dh
