// The calculation runtime of a fillable PDF exported by Folioforge. It holds the text of every
// named or computed object of the sheet and runs the field update as Folioforge runs it: every
// native source in sheet order, pass after pass, until no text changes (at most 100 passes),
// with the expression language's value kinds, operator rules, number texts and functions.
//
// Values are JavaScript values of one kind each: a number, a boolean, a string (the language's
// text) or undefined (no value). A failed evaluation throws; the field then keeps its text.
//
// Written for old PDF JavaScript engines too: ES5 only, no BigInt, typed arrays or ** syntax.
//
// M: the model written by the exporter:
//   t    texts of the modelled objects, in sheet order
//   n    numeric flags ("1" or "0" per object)
//   w    widgets: [PDF field name, kind] per object, or null; kinds: "t" text, "c" check box,
//        "l" list (combo box)
//   s    the objects with a native source, in sheet order
//   code function (R) returning one evaluating function (or null) per object
//   st   data stores: [[folded name, [folded column names], [[cells], ...]], ...]
//   up   code units that change when upper-cased: {unit: upper unit}
//   e    objects whose first run starts the update (the first of the calculation order)
// doc: the document (getField).
function FFRuntime(M, doc) {
    var T = M.t.slice();
    var NUMERIC = M.n;
    var UP = M.up || {};

    function Fail(msg) {
        this.message = msg;
    }
    function fail(msg) {
        throw new Fail(msg || "Invalid Expression");
    }

    // Numeric text: leading blanks, sign, digits with a fraction after '.', an exponent.
    var NUM_RE = /^ *[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?$/;
    function isNumText(s) {
        return NUM_RE.test(s);
    }
    function textToNum(s) {
        return isNumText(s) ? Number(s) : 0;
    }

    // What a player may type into a numeric field: blanks, a sign and decimal digits within
    // 32 bits, nothing else.
    function isWholeText(s) {
        var m = /^ *([+-]?)([0-9]+) *$/.exec(s);
        if (!m) return false;
        var v = Number(m[2]);
        return m[1] === "-" ? v <= 2147483648 : v <= 2147483647;
    }

    // A 32-bit integer text: blanks, sign, decimal digits or hexadecimal after "$", "x" or
    // "0x". Its number, or null.
    function intOfText(s) {
        var i = 0, n = s.length;
        while (i < n && s.charAt(i) === " ") i++;
        var neg = false;
        if (i < n && (s.charAt(i) === "+" || s.charAt(i) === "-")) {
            neg = s.charAt(i) === "-";
            i++;
        }
        var hex = false;
        if (i < n && s.charAt(i) === "$") {
            hex = true;
            i++;
        } else if (i < n && (s.charAt(i) === "x" || s.charAt(i) === "X")) {
            hex = true;
            i++;
        } else if (i + 1 < n && s.charAt(i) === "0" && (s.charAt(i + 1) === "x" || s.charAt(i + 1) === "X")) {
            hex = true;
            i += 2;
        }
        if (i >= n) return null;
        var v = 0;
        for (; i < n; i++) {
            var c = s.charCodeAt(i), d;
            if (c >= 48 && c <= 57) d = c - 48;
            else if (hex && c >= 97 && c <= 102) d = c - 87;
            else if (hex && c >= 65 && c <= 70) d = c - 55;
            else return null;
            v = v * (hex ? 16 : 10) + d;
            if (v > 4294967295) return null;
        }
        if (hex) {
            var r = neg ? (4294967296 - v) % 4294967296 : v;
            return r >= 2147483648 ? r - 4294967296 : r;
        }
        if (neg) return v > 2147483648 ? null : -v;
        return v > 2147483647 ? null : v;
    }

    // Whole numbers of any size as little-endian arrays of base 10^7 limbs, for the halfway
    // test of the rounding to 15 digits (old engines have no BigInt).
    var LIMB = 10000000;
    function bigOf(n) { // n: a whole number below 2^53
        var b = [];
        do {
            b.push(n % LIMB);
            n = Math.floor(n / LIMB);
        } while (n > 0);
        return b;
    }
    function bigOfDigits(s) {
        var b = [];
        for (var end = s.length; end > 0; end -= 7) b.push(Number(s.substring(Math.max(0, end - 7), end)));
        return b;
    }
    function bigTimes(b, f, times) { // b * f^times, f small
        for (var t = 0; t < times; t++) {
            var carry = 0;
            for (var i = 0; i < b.length; i++) {
                var v = b[i] * f + carry;
                b[i] = v % LIMB;
                carry = Math.floor(v / LIMB);
            }
            while (carry > 0) {
                b.push(carry % LIMB);
                carry = Math.floor(carry / LIMB);
            }
        }
        return b;
    }
    function bigEqual(a, b) {
        while (a.length > 1 && a[a.length - 1] === 0) a.pop();
        while (b.length > 1 && b[b.length - 1] === 0) b.pop();
        if (a.length !== b.length) return false;
        for (var i = 0; i < a.length; i++)
            if (a[i] !== b[i]) return false;
        return true;
    }
    // Whether the double d > 0 equals digits x 10^q exactly.
    function isExactly(d, digits, q) {
        var m = d, k = 0; // d = m * 2^k with m a whole number below 2^53
        while (m >= 9007199254740992) {
            m /= 2;
            k++;
        }
        while (m !== Math.floor(m)) {
            m *= 2;
            k--;
        }
        var left = bigTimes(bigTimes(bigOfDigits(digits), 10, Math.max(q, 0)), 2, Math.max(-k, 0));
        var right = bigTimes(bigTimes(bigOf(m), 10, Math.max(-q, 0)), 2, Math.max(k, 0));
        return bigEqual(left, right);
    }

    // Number-to-text: 15 significant digits, halves to even as printf rounds them, fixed
    // notation from 0.0001 up to 15 integer digits, otherwise 1.5E-7 / 1E20.
    function numToText(d) {
        if (d !== d) return "NAN";
        if (d === Infinity) return "INF";
        if (d === -Infinity) return "-INF";
        if (d === 0) return "0";
        var sign = d < 0 ? "-" : "";
        var a = Math.abs(d);
        var s = a.toExponential(14);
        // toExponential rounds a halfway value up; printf takes the even neighbour.
        var s16 = a.toExponential(15);
        var m16 = /^(\d)\.(\d+)e([+-]\d+)$/.exec(s16);
        if (m16[2].charAt(14) === "5") {
            var all = m16[1] + m16[2];
            var lastKept = all.charCodeAt(14) - 48;
            if (lastKept % 2 === 0 && isExactly(a, all, Number(m16[3]) - 15)) {
                // Round down: keep the first 15 digits as they are.
                s = m16[1] + "." + m16[2].substring(0, 14) + "e" + m16[3];
            }
        }
        var m = /^(\d)\.(\d+)e([+-]\d+)$/.exec(s);
        var digits = (m[1] + m[2]).replace(/0+$/, "");
        var exp = Number(m[3]);
        if (exp < -4 || exp >= 15) {
            var mant = digits.charAt(0) + (digits.length > 1 ? "." + digits.substring(1) : "");
            return sign + mant + "E" + (exp < 0 ? "-" : "") + Math.abs(exp);
        }
        if (exp >= 0) {
            var ip = digits.substring(0, exp + 1);
            while (ip.length < exp + 1) ip += "0";
            var fp = digits.substring(exp + 1);
            return sign + ip + (fp.length ? "." + fp : "");
        }
        var zeros = "";
        for (var z = 0; z < -exp - 1; z++) zeros += "0";
        return sign + "0." + zeros + digits;
    }

    function asDouble(v) {
        switch (typeof v) {
        case "number":
            return v;
        case "boolean":
            return v ? 1 : 0;
        case "string":
            return textToNum(v);
        default:
            return 0;
        }
    }
    function asBool(v) {
        switch (typeof v) {
        case "number":
            return v !== 0;
        case "boolean":
            return v;
        case "string":
            return v.length > 0;
        default:
            return false;
        }
    }
    function asText(v) {
        switch (typeof v) {
        case "number":
            return numToText(v);
        case "boolean":
            return v ? "true" : "false";
        case "string":
            return v;
        default:
            return "";
        }
    }
    function isNumeric(v) {
        return typeof v === "number" || (typeof v === "string" && isNumText(v));
    }
    function finite(d) {
        if (d !== d) fail("Invalid Floating Point Operation");
        if (d === Infinity || d === -Infinity) fail("Floating Point Overflow");
        return d;
    }
    function trunc(d) {
        return d < 0 ? Math.ceil(d) : Math.floor(d);
    }

    // The arithmetic of two numbers; faults of double arithmetic end the evaluation.
    function arith(op, l, r) {
        var d;
        switch (op) {
        case "+":
            d = l + r;
            break;
        case "-":
            d = l - r;
            break;
        case "*":
            d = l * r;
            break;
        case "/":
            if (r === 0) fail("Divide By Zero");
            d = l / r;
            break;
        case "%":
            if (r === 0) fail("Divide By Zero");
            var a = Math.abs(l), b = Math.abs(r);
            var q = trunc(a / b);
            var mm = q < 9007199254740992 ? a - b * q : a % b;
            d = l < 0 ? -mm : mm;
            break;
        default: // "^"
            if (l === 0 && r < 0) fail("Divide By Zero");
            d = Math.pow(l, r);
        }
        return finite(d);
    }

    function add(L, R) {
        if (L === undefined || R === undefined) return undefined;
        var a = typeof L, b = typeof R;
        if (a === "number" && b === "number") return arith("+", L, R);
        if (a === "number" && b === "string") return isNumText(R) ? arith("+", L, textToNum(R)) : asText(L) + R;
        if (a === "string" && b === "number") return isNumText(L) ? arith("+", textToNum(L), R) : L + asText(R);
        if (a === "string" || b === "string") return asText(L) + asText(R);
        return fail("Invalid Typecast");
    }

    // "-", "*", "/", "%", "^": numbers and numeric texts, never two texts.
    function arithmetic(op, L, R) {
        if (L === undefined || R === undefined) {
            if ((op === "/" || op === "%" || op === "^") && L === undefined && typeof R === "number")
                fail("Invalid Typecast");
            return undefined;
        }
        if (typeof L === "string" && typeof R === "string") fail("Invalid Typecast");
        if (!isNumeric(L) || !isNumeric(R)) fail("Invalid Typecast");
        return arith(op, asDouble(L), asDouble(R));
    }

    function compare(op, L, R) {
        if (L === undefined || R === undefined) fail("Not Handled");
        var l, r;
        if (typeof L === "string" && typeof R === "string") {
            l = L < R ? -1 : L > R ? 1 : 0;
            r = 0;
        } else {
            if (!isNumeric(L) || !isNumeric(R)) fail("Invalid Typecast");
            l = asDouble(L);
            r = asDouble(R);
        }
        switch (op) {
        case "=":
            return l === r;
        case "<>":
            return l !== r;
        case "<":
            return l < r;
        case "<=":
            return l <= r;
        case ">":
            return l > r;
        default:
            return l >= r;
        }
    }

    function logic(op, L, R) {
        if (L === undefined || R === undefined) fail("Not Handled");
        if (typeof L !== "boolean" || typeof R !== "boolean") fail("Invalid Typecast");
        return op === "and" ? L && R : op === "or" ? L || R : L !== R;
    }

    function neg(X) {
        if (typeof X === "string" && !isNumText(X)) fail();
        return -asDouble(X);
    }
    function pos(X) {
        if (typeof X === "string" && !isNumText(X)) fail();
        return asDouble(X);
    }
    function not(X) {
        if (typeof X !== "boolean") fail();
        return !X;
    }

    // Rounding.
    function roundWhole(d) { // halves to even, signed zeros kept
        var two52 = 4503599627370496, a = Math.abs(d);
        if (!(a < two52)) return d;
        var r = (a + two52) - two52;
        return d < 0 || (d === 0 && 1 / d < 0) ? -r : r;
    }
    function roundHalfEven(d) { // argument positions and counts
        if (!isFinite(d)) return d;
        var t = trunc(d), fr = Math.abs(d - t);
        if (fr === 0.5) return 2 * roundAway(d / 2);
        return roundAway(d);
    }
    function roundAway(d) {
        var t = trunc(d);
        return Math.abs(d - t) >= 0.5 ? t + (d < 0 ? -1 : 1) : t;
    }
    function split(a) {
        var c = 134217729 * a;
        var hi = c - (c - a);
        return [hi, a - hi];
    }
    // The rounding error of the product p = a * b: a * b == p + error exactly.
    function productError(a, b, p) {
        var A = split(a), B = split(b);
        return ((A[0] * B[0] - p) + A[0] * B[1] + A[1] * B[0]) + A[1] * B[1];
    }
    function nearestHalfEven(p, e) {
        var fl = Math.floor(p), frac = p - fl;
        if (frac > 0.5) return fl + 1;
        if (frac < 0.5) return fl;
        if (e > 0) return fl + 1;
        if (e < 0) return fl;
        return fl % 2 === 0 ? fl : fl + 1;
    }
    var POW10 = [1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
                 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22];
    function roundToDecimals(x, n) {
        if (!isFinite(x)) return x;
        if (n === 0) return roundWhole(x);
        if (n > 22 || n < -22) return x;
        var f = POW10[Math.abs(n)], whole = 4503599627370496;
        if (n > 0) {
            if (Math.abs(x) >= whole / f) return x;
            var p = x * f;
            return nearestHalfEven(p, productError(x, f, p)) / f;
        }
        var q = x / f;
        if (Math.abs(q) >= whole) return x;
        // x - q * f exactly: x - P is exact (P lies within a rounding of x), then the product's
        // own error.
        var P = q * f, E = productError(q, f, P), d = x - P;
        return nearestHalfEven(q, d > E ? 1 : d < E ? -1 : 0) * f;
    }

    function nums(args) {
        var a = [];
        for (var i = 0; i < args.length; i++) a.push(asDouble(args[i]));
        return a;
    }
    function maxmin(args, isMax) {
        var a = nums(args), d = a[0];
        for (var i = 1; i < a.length; i++)
            if (isMax ? a[i] > d : a[i] < d) d = a[i];
        return finite(d);
    }
    function int32(d) {
        if (d !== d) fail("Invalid Floating Point Operation");
        if (!(d >= -2147483648 && d <= 2147483647)) fail("Integer Overflow");
        return d === 0 ? 0 : d;
    }
    function trimText(s) {
        var i = 0, j = s.length;
        while (i < j && s.charCodeAt(i) <= 32) i++;
        while (j > i && s.charCodeAt(j - 1) <= 32) j--;
        return s.substring(i, j);
    }
    function fold(s) {
        var out = "";
        for (var i = 0; i < s.length; i++) {
            var c = s.charCodeAt(i), u = UP[c];
            out += u === undefined ? s.charAt(i) : String.fromCharCode(u);
        }
        return out;
    }

    // Data stores by folded name (the first of a name wins), each with its rows by folded key
    // (the last row of a key wins).
    var STORES = {};
    for (var si = 0; si < (M.st || []).length; si++) {
        var st = M.st[si];
        if (STORES.hasOwnProperty("#" + st[0])) continue;
        var keys = {};
        for (var ri = 0; ri < st[2].length; ri++) keys["#" + fold(st[2][ri][0])] = ri;
        STORES["#" + st[0]] = {cols: st[1], rows: st[2], keys: keys};
    }

    var R = {
        fail: fail,
        add: add,
        sub: function (L, R2) { return arithmetic("-", L, R2); },
        mul: function (L, R2) { return arithmetic("*", L, R2); },
        div: function (L, R2) { return arithmetic("/", L, R2); },
        mod: function (L, R2) { return arithmetic("%", L, R2); },
        pow: function (L, R2) { return arithmetic("^", L, R2); },
        eq: function (L, R2) { return compare("=", L, R2); },
        ne: function (L, R2) { return compare("<>", L, R2); },
        lt: function (L, R2) { return compare("<", L, R2); },
        le: function (L, R2) { return compare("<=", L, R2); },
        gt: function (L, R2) { return compare(">", L, R2); },
        ge: function (L, R2) { return compare(">=", L, R2); },
        and: function (L, R2) { return logic("and", L, R2); },
        or: function (L, R2) { return logic("or", L, R2); },
        xor: function (L, R2) { return logic("xor", L, R2); },
        neg: neg,
        pos: pos,
        not: not,
        max: function () { return maxmin(arguments, true); },
        min: function () { return maxmin(arguments, false); },
        sqrt: function (x) {
            var d = asDouble(x);
            if (d < 0) fail("Invalid Floating Point Operation");
            return finite(Math.sqrt(d));
        },
        abs: function (x) { return finite(Math.abs(asDouble(x))); },
        round: function (x, n) {
            var digits = arguments.length > 1 ? roundWhole(asDouble(n)) : 0;
            if (!(digits >= -20 && digits <= 20)) fail("Invalid Parameter for round()");
            return finite(roundToDecimals(asDouble(x), digits));
        },
        floor: function (x) { return int32(Math.floor(asDouble(x))); },
        ceil: function (x) { return int32(Math.ceil(asDouble(x))); },
        sign: function (x) {
            var d = asDouble(x);
            return d > 0 ? 1 : d < 0 ? -1 : 0;
        },
        "if": function (c, a, b) { return asBool(c) ? a : b; },
        length: function (x) { return asText(x).length; },
        trim: function (x) { return trimText(asText(x)); },
        substr: function (x, start, count) {
            var w = asText(x), len = w.length;
            var ds = roundHalfEven(asDouble(start));
            if (!(ds >= 1)) ds = 1;
            if (ds > len) return "";
            var ns = ds - 1, nc = len - ns;
            if (arguments.length > 2) {
                var dc = roundHalfEven(asDouble(count));
                if (!(dc >= 0)) return "";
                if (dc < nc) nc = dc;
            }
            return w.substr(ns, nc);
        },
        lookup: function (store, key, col) {
            var s = STORES["#" + fold(asText(store))];
            if (!s) return "";
            var c = -1, fc = fold(asText(col));
            for (var i = 0; i < s.cols.length; i++)
                if (s.cols[i] === fc) {
                    c = i;
                    break;
                }
            if (c < 0) return "";
            var r = s.keys["#" + fold(asText(key))];
            if (r === undefined) return "";
            var cell = s.rows[r][c];
            return cell === undefined ? "" : cell;
        },
        // A field's value: sel 0 the text (0 for a numeric field without a whole number), 1 the
        // text, 2 the number's text, 3 nothing. Whole-number texts become numbers.
        v: function (i, sel) {
            var s = T[i];
            if (sel === 0 && NUMERIC.charAt(i) === "1" && intOfText(s) === null) s = "0";
            else if (sel === 2) s = numToText(textToNum(s));
            else if (sel === 3) s = "";
            var n = intOfText(s);
            return n === null ? s : n;
        },
        text: asText,
        isNumText: isNumText,
        numToText: numToText
    };

    var F = M.code(R);

    // --- The document side: reading the widgets, running the update, showing results. ---

    var W = M.w;
    var RAW = {}; // the exact text last seen of each text widget, by object index
    function field(i) {
        return W[i] ? doc.getField(W[i][0]) : null;
    }
    function isChecked(s) {
        return isNumText(s) && textToNum(s) > 0;
    }
    // pdf.js hands scripts a number for a text that reads as one ("12.50" becomes 12.5); the
    // text seen by the Format and Validate actions is kept, as long as it still fits.
    function shownByViewer(raw) {
        var t = raw.replace(/^\s+|\s+$/g, "").replace(",", ".");
        return raw !== "" && !isNaN(t) ? String(parseFloat(t)) : raw;
    }
    function readWidget(i) {
        var f = field(i);
        if (!f) return;
        var kind = W[i][1];
        if (kind === "c") {
            var on = f.valueAsString !== "Off" && f.valueAsString !== "";
            if (on !== isChecked(T[i])) T[i] = on ? "1" : "";
            return;
        }
        var s = f.valueAsString;
        var raw = RAW[i];
        if (raw !== undefined && (s === raw || s === shownByViewer(raw))) s = raw;
        T[i] = s;
    }
    function widgetValue(i) {
        return W[i][1] === "c" ? (isChecked(T[i]) ? "Yes" : "Off") : T[i];
    }

    function evaluate(i) {
        return asText(F[i]());
    }

    // The field update: every native source in sheet order, until a pass changes nothing.
    function run() {
        for (var i = 0; i < T.length; i++)
            if (W[i]) readWidget(i);
        var passes = 0;
        for (;;) {
            if (++passes > 100) break;
            var changed = false;
            for (var k = 0; k < M.s.length; k++) {
                var j = M.s[k], t;
                try {
                    t = evaluate(j);
                } catch (e) {
                    if (!(e instanceof Fail)) throw e;
                    continue;
                }
                if (t !== T[j]) {
                    T[j] = t;
                    changed = true;
                }
            }
            if (!changed) break;
        }
        return passes;
    }

    return {
        R: R,
        evaluate: evaluate,
        run: run,
        texts: function () { return T.slice(); },
        // The calculate action of object i: the first of the calculation order runs the update.
        calc: function (i, ev) {
            if (i === M.e) run();
            RAW[i] = T[i];
            ev.value = widgetValue(i);
        },
        // Format of a text widget: remembers the exact text; numeric fields show 0 for a text
        // that is not a number, as the sheet draws them.
        format: function (i, ev) {
            var s = ev.value === null || ev.value === undefined ? "" : String(ev.value);
            RAW[i] = s;
            if (NUMERIC.charAt(i) === "1" && !isNumText(s)) ev.value = "0";
        },
        // Validate of a typed text: numeric fields take whole numbers (or nothing) only, as
        // the viewer's editors do, since the computations read nothing else as a number.
        validate: function (i, ev, name) {
            var s = ev.value === null || ev.value === undefined ? "" : String(ev.value);
            if (NUMERIC.charAt(i) === "1" && trimText(s) !== "" && !isWholeText(s)) {
                ev.rc = false;
                if (typeof app !== "undefined" && app.alert)
                    app.alert(name + " accepts whole numbers only");
                return;
            }
            RAW[i] = s;
        }
    };
}
