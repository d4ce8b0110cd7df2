#include "scripting/QtScriptPrelude.h"

namespace ff {

// Built-ins are captured here, so that a field or a script that shadows Object or Array does not
// break the binding. Scripts never see this function's names.
const char* const kScriptPrelude = R"JS((function (g, B, members, fieldRows, methodRows) {
'use strict';
var defineProperty = Object.defineProperty, getOwnPropertyNames = Object.getOwnPropertyNames,
    getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor, create = Object.create,
    freeze = Object.freeze, hasOwn = Function.prototype.call.bind(Object.prototype.hasOwnProperty),
    slice = Function.prototype.call.bind(Array.prototype.slice), SymbolCtor = Symbol,
    StringCtor = String, FunctionCtor = Function, TypeErrorCtor = TypeError;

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
fieldRows.forEach(function (row) {
    var name = row[0], index = row[1];
    defineProperty(proto, name, {
        get: function () { return B.get(idOf(this), index); },
        set: function (v) { B.set(idOf(this), index, v); },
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
    toText: function (v) { return StringCtor(v); },
    // Breaking out of the wrapper function with unbalanced braces is refused.
    checkBody: function (code) {
        try { FunctionCtor(code); return null; } catch (e) { return e; }
    },
    isExpression: function (code) {
        try { FunctionCtor('return (' + code + '\n);'); FunctionCtor('return [' + code + '\n];'); return true; }
        catch (e) { return false; }
    }
};
}))JS";

} // namespace ff
