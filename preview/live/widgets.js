// Plays the shop page's widget kinds inside the preview, from what the snippet itself carries: the
// elements marked with data-widget-config (and data-widget-type), and the classes those settings name.
// The marketplace's own script does this on a real shop page; this one does only what a seller needs
// to see the effect: a carousel or slide turns with its interval and duration and answers its arrows
// and handles, tabs switch, a pop-up opens beside its trigger at its offset, a countdown counts.
// A snippet without widgets starts no timer, so a still page costs nothing.
(function () {
    'use strict';

    function settings(el) {
        var text = el.getAttribute('data-widget-config') || '{}';
        try {
            // The shop's settings are written with single quotes.
            return JSON.parse(text.replace(/'/g, '"'));
        } catch (e) {
            return null;
        }
    }

    function byClass(root, cls) {
        if (!cls)
            return null;
        return root.getElementsByClassName(String(cls).replace(/^\./, ''))[0] || null;
    }

    function children(el) {
        if (!el)
            return [];
        return Array.prototype.filter.call(el.children, function (c) {
            return c.tagName !== 'SCRIPT' && c.tagName !== 'STYLE';
        });
    }

    function number(value, fallback) {
        var n = parseFloat(value);
        return isFinite(n) ? n : fallback;
    }

    // Carousel, slide and tabs: panels inside contentCls, one trigger per panel inside navCls.
    function switchable(el, cfg, type) {
        var content = byClass(el, cfg.contentCls || 'ks-switchable-content');
        var panels = children(content);
        if (panels.length < 1)
            return;
        var triggers = children(byClass(el, cfg.navCls || 'ks-switchable-nav'));
        var effect = cfg.effect || 'none';
        var autoplay = cfg.autoplay !== undefined ? !!cfg.autoplay : type === 'slide';
        var interval = number(cfg.interval, 5) * 1000;
        var duration = number(cfg.duration, 0.5) * 1000;
        var active = cfg.activeTriggerCls || 'ks-active';
        var byMouse = (cfg.triggerType || 'mouse') === 'mouse';
        var count = panels.length;
        var index = 0;
        var width = panels[0].offsetWidth, height = panels[0].offsetHeight;

        if (effect === 'scrollx' || effect === 'scrolly') {
            if (getComputedStyle(content).position === 'static')
                content.style.position = 'relative';
            if (effect === 'scrollx') {
                content.style.width = width * count + 'px';
                panels.forEach(function (p) { p.style.float = 'left'; });
            }
            content.style.left = '0px';
            content.style.top = '0px';
            content.style.transition = (effect === 'scrollx' ? 'left ' : 'top ') + duration + 'ms ease-out';
        } else if (effect === 'fade') {
            content.style.position = 'relative';
            panels.forEach(function (p, i) {
                p.style.position = 'absolute';
                p.style.left = '0';
                p.style.top = '0';
                p.style.transition = 'opacity ' + duration + 'ms';
                p.style.opacity = i === 0 ? '1' : '0';
                p.style.zIndex = i === 0 ? '2' : '1';
            });
        } else {
            panels.forEach(function (p, i) { p.style.display = i === 0 ? '' : 'none'; });
        }

        function show(i) {
            index = ((i % count) + count) % count;
            if (effect === 'scrollx')
                content.style.left = -index * width + 'px';
            else if (effect === 'scrolly')
                content.style.top = -index * height + 'px';
            panels.forEach(function (p, k) {
                if (effect === 'fade') {
                    p.style.opacity = k === index ? '1' : '0';
                    p.style.zIndex = k === index ? '2' : '1';
                } else if (effect !== 'scrollx' && effect !== 'scrolly') {
                    p.style.display = k === index ? '' : 'none';
                }
            });
            triggers.forEach(function (t, k) {
                if (k === index)
                    t.classList.add(active);
                else
                    t.classList.remove(active);
            });
            el.setAttribute('data-preview-index', String(index));
        }

        triggers.forEach(function (t, k) {
            t.addEventListener(byMouse ? 'mouseenter' : 'click', function () { show(k); });
        });
        var prev = byClass(el, cfg.prevBtnCls), next = byClass(el, cfg.nextBtnCls);
        if (prev)
            prev.addEventListener('click', function () { show(index - 1); });
        if (next)
            next.addEventListener('click', function () { show(index + 1); });

        var paused = false;
        el.addEventListener('mouseenter', function () { paused = true; });
        el.addEventListener('mouseleave', function () { paused = false; });
        show(0);
        if (autoplay && count > 1)
            setInterval(function () { if (!paused) show(index + 1); }, interval);
    }

    // Where point `p` ("tl", "br", "cc" …: top/bottom/centre, left/right/centre) of a box lies.
    function point(p, x, y, w, h) {
        var v = p.charAt(0), s = p.charAt(1);
        return [x + (s === 'l' ? 0 : s === 'r' ? w : w / 2), y + (v === 't' ? 0 : v === 'b' ? h : h / 2)];
    }

    // A pop-up: shown while the mouse is over its trigger (or over itself), its second point on the
    // trigger's first point, moved by the offset.
    function popup(el, cfg) {
        var triggers;
        try {
            triggers = cfg.trigger ? document.querySelectorAll(cfg.trigger) : [];
        } catch (e) {
            return;
        }
        if (!triggers.length)
            return;
        var align = cfg.align || {};
        var points = align.points || ['bl', 'tl'];
        var offset = align.offset || [0, 0];
        document.body.appendChild(el);
        el.style.position = 'absolute';
        if (!el.style.zIndex)
            el.style.zIndex = '9999';
        var hiding = 0;

        function place(trigger) {
            var node = trigger;
            if (align.node && align.node !== cfg.trigger)
                node = document.querySelector(align.node) || trigger;
            el.style.display = 'block';
            var r = node.getBoundingClientRect();
            var a = point(String(points[0]), r.left + window.scrollX, r.top + window.scrollY, r.width, r.height);
            var b = point(String(points[1]), 0, 0, el.offsetWidth, el.offsetHeight);
            el.style.left = a[0] - b[0] + number(offset[0], 0) + 'px';
            el.style.top = a[1] - b[1] + number(offset[1], 0) + 'px';
        }
        function stay() { clearTimeout(hiding); }
        function leave() {
            clearTimeout(hiding);
            hiding = setTimeout(function () { el.style.display = 'none'; }, 120);
        }
        Array.prototype.forEach.call(triggers, function (t) {
            t.addEventListener('mouseenter', function () { stay(); place(t); });
            t.addEventListener('mouseleave', leave);
        });
        el.addEventListener('mouseenter', stay);
        el.addEventListener('mouseleave', leave);
    }

    function countdown(el, cfg) {
        var m = String(cfg.endTime || '').match(/(\d+)\D+(\d+)\D+(\d+)(?:\D+(\d+))?(?:\D+(\d+))?(?:\D+(\d+))?/);
        if (!m)
            return;
        var end = new Date(+m[1], +m[2] - 1, +m[3], +(m[4] || 0), +(m[5] || 0), +(m[6] || 0)).getTime();
        var run = byClass(el, cfg.timeRunCls || 'ks-countdown-run');
        var over = byClass(el, cfg.timeEndCls || 'ks-countdown-end');
        var units = cfg.timeUnitCls || {};
        var digits = number(cfg.minDigit, 2);
        var timer = 0;

        function put(unit, value) {
            var box = units[unit] ? byClass(el, units[unit]) : null;
            if (!box)
                return false;
            var text = String(value);
            while (text.length < digits)
                text = '0' + text;
            box.textContent = text;
            return true;
        }
        function tick() {
            var left = Math.max(0, Math.floor((end - Date.now()) / 1000));
            if (left === 0) {
                if (run)
                    run.style.display = 'none';
                if (over)
                    over.style.display = '';
                clearInterval(timer);
                return;
            }
            if (run)
                run.style.display = '';
            if (over)
                over.style.display = 'none';
            var days = Math.floor(left / 86400), hours = Math.floor(left / 3600) % 24;
            if (!put('d', days))
                hours += days * 24;
            put('h', hours);
            put('m', Math.floor(left / 60) % 60);
            put('s', left % 60);
        }
        tick();
        timer = setInterval(tick, Math.max(100, number(cfg.interval, 1000)));
    }

    // Hot spots cannot be seen on a shop page; here each one is outlined while the pointer is over its
    // picture: the areas of an image map as marks laid over it, the links of the percent form themselves.
    function hotSpots() {
        var groups = [];
        Array.prototype.forEach.call(document.querySelectorAll('img[usemap]'), function (img) {
            var map = document.querySelector('map[name="' + img.getAttribute('usemap').replace(/^#/, '') + '"]');
            if (map)
                groups.push({ img: img, areas: map.querySelectorAll('area'), marks: [] });
        });
        Array.prototype.forEach.call(document.querySelectorAll('img'), function (img) {
            var links = Array.prototype.filter.call(img.parentNode.children, function (c) {
                return c.tagName === 'A' && getComputedStyle(c).position === 'absolute';
            });
            if (links.length)
                groups.push({ img: img, links: links });
        });
        if (!groups.length)
            return;
        var line = '2px dashed #f40';
        function show(g, on) {
            if (g.links) {
                g.links.forEach(function (a) { a.style.outline = on ? line : ''; });
                return;
            }
            g.marks.forEach(function (m) { m.remove(); });
            g.marks = [];
            if (!on)
                return;
            var box = g.img.getBoundingClientRect();
            var sx = box.width / (number(g.img.getAttribute('width'), g.img.naturalWidth) || 1);
            var sy = box.height / (number(g.img.getAttribute('height'), g.img.naturalHeight) || 1);
            Array.prototype.forEach.call(g.areas, function (a) {
                var c = (a.getAttribute('coords') || '').split(',').map(Number);
                if (c.length !== 4 || c.some(isNaN))
                    return;
                var m = document.createElement('div');
                m.style.cssText = 'position:absolute;pointer-events:none;box-sizing:border-box;z-index:2147483646;' +
                    'border:' + line + ';background:rgba(255,68,0,.1);left:' + (box.left + scrollX + Math.min(c[0], c[2]) * sx) +
                    'px;top:' + (box.top + scrollY + Math.min(c[1], c[3]) * sy) + 'px;width:' + Math.abs(c[2] - c[0]) * sx +
                    'px;height:' + Math.abs(c[3] - c[1]) * sy + 'px';
                document.body.appendChild(m);
                g.marks.push(m);
            });
        }
        document.addEventListener('mousemove', function (e) {
            groups.forEach(function (g) {
                var r = g.img.getBoundingClientRect();
                var over = e.clientX >= r.left && e.clientX < r.right && e.clientY >= r.top && e.clientY < r.bottom;
                if (over !== !!g.shown) {
                    g.shown = over;
                    show(g, over);
                }
            });
        });
    }

    function start() {
        var widgets = document.querySelectorAll('[data-widget-config]');
        Array.prototype.forEach.call(widgets, function (el) {
            var cfg = settings(el);
            if (!cfg)
                return;
            var type = (el.getAttribute('data-widget-type') || '').toLowerCase();
            if (!type)
                type = cfg.trigger ? 'popup' : cfg.endTime ? 'countdown' : cfg.effect || cfg.autoplay ? 'carousel' : 'tabs';
            try {
                if (type === 'popup')
                    popup(el, cfg);
                else if (type === 'countdown')
                    countdown(el, cfg);
                else if (type === 'carousel' || type === 'slide' || type === 'tabs')
                    switchable(el, cfg, type);
            } catch (e) {
                // One widget's odd settings do not stop the others.
            }
        });
        hotSpots();
    }

    if (document.readyState === 'loading')
        document.addEventListener('DOMContentLoaded', start);
    else
        start();
})();
