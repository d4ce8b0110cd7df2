#include "scripting/QtScriptPrelude.h"

namespace ff {

// Built-ins are captured here, so that a field or a script that shadows Object or Array does not
// break the binding. Scripts never see this function's names.
const char* const kScriptPrelude = R"JS((function (g, B, members, fieldRows, methodRows, maxImageBytes) {
'use strict';
var defineProperty = Object.defineProperty, getOwnPropertyNames = Object.getOwnPropertyNames,
    getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor, create = Object.create,
    freeze = Object.freeze, getPrototypeOf = Object.getPrototypeOf, ownKeys = Reflect.ownKeys,
    isArray = Array.isArray, call = Function.prototype.call,
    hasOwn = call.bind(Object.prototype.hasOwnProperty), slice = call.bind(Array.prototype.slice),
    join = call.bind(Array.prototype.join), push = call.bind(Array.prototype.push),
    byteLength = call.bind(getOwnPropertyDescriptor(ArrayBuffer.prototype, 'byteLength').get),
    stackGetter = getOwnPropertyDescriptor(new Error(), 'stack').get,
    SymbolCtor = Symbol, StringCtor = String, FunctionCtor = Function, SetCtor = Set,
    setHas = call.bind(Set.prototype.has), setAdd = call.bind(Set.prototype.add),
    TypeErrorCtor = TypeError, RangeErrorCtor = RangeError, ObjectPrototype = Object.prototype;
// The getters that stand for the frozen built-ins' overridable properties (below).
var overrideGetters = new SetCtor();

// A value as text. Arrays are joined here rather than by the engine, whose own join recurses
// natively and brings the process down on an array nested some ten thousand deep; here the
// engine's stack check ends such a value with a RangeError.
function text(v, depth) {
    if (!isArray(v) || hasOwn(v, 'toString')) return StringCtor(v);
    if (depth > 1000) throw new RangeErrorCtor('The value is nested too deeply to be shown as text');
    var parts = [];
    for (var i = 0, n = v.length; i < n; ++i) {
        var x = v[i];
        push(parts, x === null || x === undefined ? '' : text(x, depth + 1));
    }
    return join(parts, ',');
}
// An own property's value when reading it runs no script code: a data property, or one of the
// frozen built-ins' accessors made below.
function dataProperty(o, k) {
    var d = getOwnPropertyDescriptor(o, k);
    if (d === undefined) return undefined;
    if (hasOwn(d, 'value')) return d.value;
    return setHas(overrideGetters, d.get) ? call.call(d.get, o) : undefined;
}

function constant(name, value) {
    defineProperty(g, name, {value: value, writable: false, enumerable: true, configurable: false});
}

// Unit members: [name, kind, value or index]; kind 0 constant, 1 variable, 2 function, 3 type.
// A wrapper's id sits under a symbol that only this function holds; wrappers are frozen.
var idKey = SymbolCtor('ffid');
var wrappers = [], owned = create(null);
var proto;

function idOf(o) {
    var id = o !== null && typeof o === 'object' ? o[idKey] : undefined;
    if (id === undefined) throw new TypeErrorCtor('not a TCSObject');
    return id;
}
function wrap(id) {
    var table = id >= 0 ? wrappers : owned;
    var w = table[id];
    if (!w) {
        w = create(proto);
        defineProperty(w, idKey, {value: id});
        freeze(w);
        table[id] = w;
    }
    return w;
}
// Arguments for the bridge: TCSObject wrappers travel as {__ffid: id}.
function args(a) {
    var r = slice(a);
    for (var i = 0; i < r.length; ++i) {
        var v = r[i];
        if (v !== null && typeof v === 'object' && v[idKey] !== undefined) r[i] = {__ffid: v[idKey]};
        else if (isArray(v)) r[i] = text(v, 0);
    }
    return r;
}
function result(r) {
    return r !== null && typeof r === 'object' && hasOwn(r, '__ffnew') ? wrap(r.__ffnew) : r;
}

function TCSObject() {
    return wrap(B.create());
}
proto = TCSObject.prototype;
defineProperty(TCSObject, 'Create', {value: function Create() { return wrap(B.create()); }});
// The image is checked before the bridge sees it: the bridge's own conversion of an arbitrary
// value could recurse natively or copy gigabytes.
function checkImage(v) {
    if (v === null || v === undefined) return v;
    var n;
    try { n = byteLength(v); } catch (e) {
        throw new TypeErrorCtor('Image takes the bytes of an image file (an ArrayBuffer, such as ' +
                                "another object's Image) or null");
    }
    if (n > maxImageBytes)
        throw new RangeErrorCtor('Image takes at most ' + maxImageBytes + ' bytes, not ' + n);
    return v;
}
fieldRows.forEach(function (row) {
    var name = row[0], index = row[1], image = row[2];
    defineProperty(proto, name, {
        get: function () { return B.get(idOf(this), index); },
        set: image ? function (v) { B.set(idOf(this), index, checkImage(v)); }
                   : function (v) { B.set(idOf(this), index, isArray(v) ? text(v, 0) : v); },
        enumerable: true
    });
});
methodRows.forEach(function (row) {
    var index = row[1];
    defineProperty(proto, row[0], {value: function () {
        return result(B.invoke(idOf(this), index, args(arguments)));
    }, enumerable: true});
});
defineProperty(proto, 'toString', {value: function () { return '[object TCSObject]'; }});
freeze(proto);
freeze(TCSObject);

function TCSDrawParams() {
    if (!(this instanceof TCSDrawParams)) return new TCSDrawParams();
    this.Scale = 0;
    this.HighlightColor = 0;
    this.DesignMode = false;
    this.ShowFields = false;
    this.PrintMode = false;
}
defineProperty(TCSDrawParams.prototype, 'Copy', {value: function Copy() {
    var r = new TCSDrawParams();
    r.Scale = this.Scale;
    r.HighlightColor = this.HighlightColor;
    r.DesignMode = this.DesignMode;
    r.ShowFields = this.ShowFields;
    r.PrintMode = this.PrintMode;
    return r;
}});
defineProperty(TCSDrawParams, 'Create', {value: function Create() { return new TCSDrawParams(); }});
freeze(TCSDrawParams.prototype);
freeze(TCSDrawParams);

var types = {TCSObject: TCSObject, TCSDrawParams: TCSDrawParams};
members.forEach(function (m) {
    var name = m[0], kind = m[1], v = m[2];
    if (kind === 0) constant(name, v);
    else if (kind === 1)
        defineProperty(g, name, {
            get: function () { return B.getVar(v); },
            set: function (x) { B.setVar(v, x); },
            enumerable: true, configurable: false
        });
    else if (kind === 2) {
        var f = function () { return B.callFn(v, args(arguments)); };
        constant(name, f);
    } else if (kind === 3 && types[name]) constant(name, types[name]);
});

// The global object as it was before any script ran: its names, and the configurable
// properties (the others cannot change).
var known = create(null), base = create(null), baseNames = [];
getOwnPropertyNames(g).forEach(function (n) {
    known[n] = true;
    var d = getOwnPropertyDescriptor(g, n);
    if (d.configurable || d.writable) { base[n] = d; baseNames.push(n); }
});
var nKnown = getOwnPropertyNames(g).length;

// The built-ins are frozen, so that nothing one operation does to them reaches the next, nor
// another sheet. Assigning a property that an object only inherits from a built-in prototype
// (toString, constructor, ...) still gives that object a property of its own, as it did before
// the freeze: those properties become accessors whose setter does just that.
var overridable = create(null);
['constructor', 'toString', 'toLocaleString', 'valueOf', 'toJSON', 'name', 'message', 'push',
 'concat', 'bind', 'hasOwnProperty', 'isPrototypeOf', 'propertyIsEnumerable'].forEach(
    function (n) { overridable[n] = true; });
function enableOverride(obj, key) {
    var d = getOwnPropertyDescriptor(obj, key);
    if (!d || !hasOwn(d, 'value') || !d.configurable) return;
    var value = d.value;
    // Methods, so that the accessors have no prototype objects of their own to harden.
    var acc = {
        get() { return value; },
        set(v) {
            if (this === obj) throw new TypeErrorCtor('Cannot change the built-in ' + StringCtor(key));
            defineProperty(this, key, {value: v, writable: true, enumerable: true, configurable: true});
        },
        enumerable: d.enumerable, configurable: false
    };
    setAdd(overrideGetters, acc.get);
    defineProperty(obj, key, acc);
    hardenProperty(obj, key);
}
var hardened = new SetCtor();
function hardenProperty(o, key) {
    var d = getOwnPropertyDescriptor(o, key);
    if (hasOwn(d, 'value')) harden(d.value);
    else { harden(d.get); harden(d.set); }
}
function harden(o) {
    if (o === null || (typeof o !== 'object' && typeof o !== 'function') || o === g || setHas(hardened, o))
        return;
    setAdd(hardened, o);
    var keys = ownKeys(o);
    harden(getPrototypeOf(o));
    for (var k = 0; k < keys.length; ++k)
        hardenProperty(o, keys[k]);
    var isPrototype = o === ObjectPrototype || hasOwn(o, 'constructor');
    for (var i = 0; isPrototype && i < keys.length; ++i)
        if (o === ObjectPrototype || (typeof keys[i] === 'string' && overridable[keys[i]]))
            enableOverride(o, keys[i]);
    freeze(o);
}
getOwnPropertyNames(g).forEach(function (n) { hardenProperty(g, n); });
// Prototypes no global leads to: iterators, generators.
[[][Symbol.iterator](), new Map().entries(), new Set().values(), ''[Symbol.iterator](),
 function* () {}, (function* () {})()].forEach(function (o) { harden(getPrototypeOf(o)); });

return {
    // The names scripts cannot get as field names.
    globalNames: function () { return getOwnPropertyNames(g); },
    // The wrappers of the field objects 0 .. n-1, made anew for a new set of fields.
    fieldArray: function (n) {
        wrappers = [];
        var a = [];
        for (var i = 0; i < n; ++i) a.push(wrap(i));
        return a;
    },
    // After every operation: globals a script added are deleted, changed ones put back. What
    // cannot be undone throws, and the binding then replaces the engine.
    cleanup: function () {
        owned = create(null);
        var cur = getOwnPropertyNames(g);
        if (cur.length !== nKnown)
            for (var i = 0; i < cur.length; ++i)
                if (!known[cur[i]]) delete g[cur[i]];
        for (var k = 0; k < baseNames.length; ++k) {
            var n = baseNames[k], d = base[n], v = g[n];
            if (v !== d.value && (v === v || d.value === d.value)) defineProperty(g, n, d);
        }
        if (getOwnPropertyNames(g).length !== nKnown) throw new TypeErrorCtor('globals remain');
    },
    toText: function (v) { return text(v, 0); },
    // What a thrown value says, read from its own data properties only (and the engine's own
    // stack accessor), so that describing an error runs no code of the script:
    // [message, stack, file name, line number].
    describe: function (e) {
        if (e === null || (typeof e !== 'object' && typeof e !== 'function'))
            return [StringCtor(e), '', '', 0];
        var msg = dataProperty(e, 'message'), name, p = e;
        for (var i = 0; i < 32 && p !== null && name === undefined; ++i) {
            name = dataProperty(p, 'name');
            p = getPrototypeOf(p);
        }
        var s;
        if (typeof name !== 'string') name = '';
        if (typeof msg === 'string')
            s = name === '' ? msg : msg === '' ? name : name + ': ' + msg;
        else if (name !== '')
            s = name;
        else
            s = isArray(e) ? text(e, 0) : typeof e === 'function' ? 'a function' : '[object Object]';
        var st = getOwnPropertyDescriptor(e, 'stack'), stack = '';
        if (st && st.get === stackGetter) stack = call.call(stackGetter, e);
        else if (st && typeof st.value === 'string') stack = st.value;
        var file = dataProperty(e, 'fileName'), line = dataProperty(e, 'lineNumber');
        return [s, typeof stack === 'string' ? stack : '', typeof file === 'string' ? file : '',
                typeof line === 'number' ? line : 0];
    },
    // Breaking out of the wrapper function with unbalanced braces is refused.
    checkBody: function (code) {
        try { FunctionCtor(code); return null; } catch (e) { return StringCtor(dataProperty(e, 'message')); }
    },
    isExpression: function (code) {
        try { FunctionCtor('return (' + code + '\n);'); FunctionCtor('return [' + code + '\n];'); return true; }
        catch (e) { return false; }
    }
};
}))JS";

} // namespace ff
