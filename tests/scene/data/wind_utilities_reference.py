#!/usr/bin/env python3
"""Reference values of the effects wind utilities, computed in single precision step by step.

Every arithmetic result is rounded to the nearest 32-bit float, as the C++ functions compute them;
sin, cos and sqrt are computed in double precision and rounded once. Run it to regenerate
wind_utilities_reference.txt beside it:

    python3 wind_utilities_reference.py > wind_utilities_reference.txt
"""
import math
import struct


def f(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def add(a, b):
    return f(a + b)


def sub(a, b):
    return f(a - b)


def mul(a, b):
    return f(a * b)


def div(a, b):
    return f(a / b)


def fract(x):
    return sub(x, math.floor(x))


def sin(x):
    return f(math.sin(x))


def cos(x):
    return f(math.cos(x))


def dot3(a, b):
    return add(add(mul(a[0], b[0]), mul(a[1], b[1])), mul(a[2], b[2]))


def dot4(a, b):
    return add(add(add(mul(a[0], b[0]), mul(a[1], b[1])), mul(a[2], b[2])), mul(a[3], b[3]))


def permute(x):
    p = mul(add(mul(x, 34.0), 1.0), x)
    return sub(p, mul(math.floor(mul(p, f(0.0034602077))), 289.0))


def mod289(x):
    return sub(x, mul(math.floor(div(x, 289.0)), 289.0))


def step(edge, x):
    return 0.0 if x < edge else 1.0


def simplex(v):
    c1 = f(0.16666667)
    c2 = f(0.33333334)
    s = dot3(v, (c2, c2, c2))
    i = [math.floor(add(v[k], s)) for k in range(3)]
    t = dot3(i, (c1, c1, c1))
    x0 = [add(sub(v[k], i[k]), t) for k in range(3)]
    g = [step(x0[1], x0[0]), step(x0[2], x0[1]), step(x0[0], x0[2])]
    l = [1.0 - g[k] for k in range(3)]
    lzxy = [l[2], l[0], l[1]]
    i1 = [min(g[k], lzxy[k]) for k in range(3)]
    i2 = [max(g[k], lzxy[k]) for k in range(3)]
    x1 = [add(sub(x0[k], i1[k]), c1) for k in range(3)]
    x2 = [add(sub(x0[k], i2[k]), c2) for k in range(3)]
    x3 = [sub(x0[k], 0.5) for k in range(3)]
    i = [mod289(c) for c in i]
    p = []
    for c, (dz, dy, dx) in enumerate(zip((0.0, i1[2], i2[2], 1.0), (0.0, i1[1], i2[1], 1.0), (0.0, i1[0], i2[0], 1.0))):
        q = permute(add(i[2], dz))
        q = permute(add(add(q, i[1]), dy))
        q = permute(add(add(q, i[0]), dx))
        p.append(q)
    n_ = f(0.14285715)
    gx, gy, h = [], [], []
    for c in range(4):
        j = sub(p[c], mul(49.0, math.floor(mul(mul(p[c], n_), n_))))
        x_ = math.floor(mul(j, n_))
        y_ = math.floor(sub(j, mul(7.0, x_)))
        gx.append(add(mul(x_, f(0.2857143)), f(-0.9285714)))
        gy.append(add(mul(y_, f(0.2857143)), f(-0.9285714)))
        h.append(sub(sub(1.0, abs(gx[c])), abs(gy[c])))
    b0 = [gx[0], gx[1], gy[0], gy[1]]
    b1 = [gx[2], gx[3], gy[2], gy[3]]
    s0 = [add(mul(math.floor(b), 2.0), 1.0) for b in b0]
    s1 = [add(mul(math.floor(b), 2.0), 1.0) for b in b1]
    sh = [-step(hc, 0.0) for hc in h]
    a0 = [add(b0[0], mul(s0[0], sh[0])), add(b0[2], mul(s0[2], sh[0])),
          add(b0[1], mul(s0[1], sh[1])), add(b0[3], mul(s0[3], sh[1]))]
    a1 = [add(b1[0], mul(s1[0], sh[2])), add(b1[2], mul(s1[2], sh[2])),
          add(b1[1], mul(s1[1], sh[3])), add(b1[3], mul(s1[3], sh[3]))]
    grads = [[a0[0], a0[1], h[0]], [a0[2], a0[3], h[1]], [a1[0], a1[1], h[2]], [a1[2], a1[3], h[3]]]
    for gr in grads:
        norm = sub(f(1.7928429), mul(f(0.85373473), dot3(gr, gr)))
        for k in range(3):
            gr[k] = mul(gr[k], norm)
    corners = [x0, x1, x2, x3]
    m = [max(sub(f(0.6), dot3(c, c)), 0.0) for c in corners]
    m = [mul(mc, mc) for mc in m]
    m = [mul(mc, mc) for mc in m]
    d = dot4(m, [dot3(grads[c], corners[c]) for c in range(4)])
    return add(mul(21.0, d), 0.5)


def fast(v):
    p = [mul(c, f(2.4)) for c in v]
    i = [math.floor(c) for c in p]
    fr = [sub(p[k], i[k]) for k in range(3)]
    s = [mul(mul(c, c), sub(3.0, mul(2.0, c))) for c in fr]
    n = add(add(i[0], mul(i[1], 57.0)), mul(i[2], 113.0))

    def hash_(k):
        return fract(mul(sin(add(n, k)), f(43758.547)))

    def mix(a, b, t):
        return add(mul(a, sub(1.0, t)), mul(b, t))

    x00 = mix(hash_(0.0), hash_(1.0), s[0])
    x10 = mix(hash_(57.0), hash_(58.0), s[0])
    x01 = mix(hash_(113.0), hash_(114.0), s[0])
    x11 = mix(hash_(170.0), hash_(171.0), s[0])
    return mix(mix(x00, x10, s[1]), mix(x01, x11, s[1]), s[2])


def unpack_normalized(x):
    a = f(100.0 * x)
    b = f(0.01 * x)
    v = [mul(2.0, sub(fract(b), 0.5)), mul(2.0, sub(fract(x), 0.5)), mul(2.0, sub(fract(a), 0.5))]
    length = f(math.sqrt(dot3(v, v)))
    return [div(c, length) for c in v]


def unpack_vector(x):
    fl = math.floor(x)
    length = div(fl, 10.0)
    r = sub(x, fl)
    theta = sub(mul(fract(r), f(6.2831855)), f(3.1415927))
    phi = sub(mul(fract(mul(100.0, r)), f(6.2831855)), f(3.1415927))
    cp = cos(phi)
    return [mul(mul(cos(theta), cp), length), mul(mul(sin(theta), cp), length), mul(sin(phi), length)]


def rotation(x, y, z, angle):
    c = cos(angle)
    s = sin(angle)
    t = sub(1.0, c)
    return [add(mul(mul(t, x), x), c), sub(mul(mul(t, x), y), mul(s, z)), add(mul(mul(t, x), z), mul(s, y)),
            add(mul(mul(t, x), y), mul(s, z)), add(mul(mul(t, y), y), c), sub(mul(mul(t, y), z), mul(s, x)),
            sub(mul(mul(t, x), z), mul(s, y)), add(mul(mul(t, y), z), mul(s, x)), add(mul(mul(t, z), z), c)]


def out(name, args, values):
    print(name, " ".join("%.9g" % a for a in args), ":", " ".join("%.9g" % v for v in values))


POINTS = [(0.1234, 3.0417, 0.0731), (-2.5, 1.25, 7.75), (10.3, -4.1, 0.001), (0.5, 0.5, 0.5),
          (123.456, -78.9, 42.0), (-0.3, -0.7, -1.9), (5.0, 0.0, -5.0), (0.41666666, 0.8333333, 1.25)]

for pt in POINTS:
    v = [f(c) for c in pt]
    out("permute", v + [f(pt[0] * 7.0)], [permute(c) for c in v + [f(pt[0] * 7.0)]])
    out("simplex", v, [simplex(v)])
    out("fast", v, [fast(v)])
# Cells far from the origin: negative ones reduced modulo 289, and ones beyond 2^23 in magnitude.
for pt in ((-5000001.5, 2.25, 7000000.5), (9000000.0, -12.5, 3.25), (-1.2e7, 3.5, 1.0e7), (-2.0e7, 0.25, -1.5)):
    v = [f(c) for c in pt]
    out("simplex", v, [simplex(v)])
for x in (50.5099, 100.505, 0.0001, 12.3456, 77.7777, 0.5, 250.25, 3.14159):
    xf = f(x)
    out("unpacknormalized", [xf], unpack_normalized(xf))
    out("unpackvector", [xf], unpack_vector(xf))
for axis, angle in (((0.0, 0.0, 1.0), 1.5707964), ((1.0, 2.0, 3.0), 0.7), ((0.6, 0.0, 0.8), -2.5), ((0.0, 1.0, 0.0), 0.0)):
    a = [f(c) for c in axis]
    out("rotation", a + [f(angle)], rotation(a[0], a[1], a[2], f(angle)))
