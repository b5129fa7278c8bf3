// Plotiva Office page charts: draws a chart model on an HTML canvas.
// The page builds the model (new Kel.Chart(id), addSeries, titles, legend) and
// calls draw(). Series types: Line, HorizLine, Area, HorizArea, Bar, HorizBar,
// Pie, Donut, Bubble, Candle, Volume, Gantt, CircularGauge.
var Kel = (function() {
  "use strict";

  var Palette = [
    "#4466A3", "#F39C35", "#F14C14", "#53A335", "#E17DC1", "#7B94BF", "#66CDAA", "#FFD700",
    "#8B4513", "#808080"
  ];

  function Format() {
    this.fill = "";
    this.stroke = {color : "#000000", size : 1, visible : true};
    this.font = {style : "12px sans-serif", fill : "#000000"};
    this.gradient = {colors : [ "#FFFFFF", "#FFFFFF" ], direction : "topbottom", visible : false};
  }

  function Axis(horizontal) {
    this.horizontal = horizontal;
    this.automatic = true;
    this.visible = true;
    this.min = 0;
    this.max = 1;
  }
  Axis.prototype.setMinMax = function(min, max) {
    this.automatic = false;
    this.min = min;
    this.max = max;
  };
  // The pixel of a value on this axis inside the rectangle r.
  Axis.prototype.pos = function(value, r) {
    var span = this.max - this.min || 1;
    return this.horizontal ? r.left + (value - this.min) / span * (r.right - r.left)
                           : r.bottom - (value - this.min) / span * (r.bottom - r.top);
  };

  function Series(type) {
    this.type = type;
    this.title = "";
    this.format = new Format();
    this.colorEach = "no";
    this.data = {values : []};
    this.palette = null;
    this.marks = {visible : false};
  }
  Series.prototype.count = function() { return this.data.values.length; };
  Series.prototype.x = function(i) { return this.data.x ? this.data.x[i] : i; };
  Series.prototype.color = function(i) {
    if (this.palette && this.palette[i]) return this.palette[i];
    if (this.colorEach === "yes") return Palette[i % Palette.length];
    return this.format.fill || Palette[0];
  };
  Series.prototype.isPie = function() {
    return this.type === "Pie" || this.type === "Donut" || this.type === "CircularGauge";
  };
  Series.prototype.horizontal = function() {
    return this.type === "HorizLine" || this.type === "HorizArea" || this.type === "HorizBar" ||
           this.type === "Gantt";
  };
  // Every value the series puts on its value axis.
  Series.prototype.valueRange = function() {
    var lists = [
      this.data.values, this.data.high, this.data.low, this.data.open, this.data.close,
      this.data.end
    ];
    var min = Infinity, max = -Infinity;
    lists.forEach(function(list) {
      (list || []).forEach(function(v) {
        if (v !== null && isFinite(v)) {
          min = Math.min(min, v);
          max = Math.max(max, v);
        }
      });
    });
    return [ min, max ];
  };

  // "11px bold italic Arial" as a CSS font ("italic bold 11px Arial").
  function cssFont(style) {
    var words = String(style).trim().split(/\s+/), size = words.shift() || "12px", lead = [];
    while (words[0] === "bold" || words[0] === "italic")
      lead.unshift(words.shift());
    return lead.concat([ size, words.join(" ") || "sans-serif" ]).join(" ");
  }

  function Title() {
    this.text = "";
    this.visible = true;
    this.format = new Format();
  }

  function fillArea(ctx, format, x, y, w, h, fallback) {
    var g = format.gradient;
    if (g && g.visible) {
      var gradient;
      if (g.direction === "radial") {
        gradient = ctx.createRadialGradient(x + w / 2, y + h / 2, 0, x + w / 2, y + h / 2,
                                            Math.max(w, h) / 2);
      } else {
        var v = {
          topbottom : [ 0, 0, 0, h ],
          bottomtop : [ 0, h, 0, 0 ],
          leftright : [ 0, 0, w, 0 ],
          rightleft : [ w, 0, 0, 0 ],
          diagonalup : [ 0, h, w, 0 ],
          diagonaldown : [ 0, 0, w, h ]
        }[g.direction] ||
                [ 0, 0, 0, h ];
        gradient = ctx.createLinearGradient(x + v[0], y + v[1], x + v[2], y + v[3]);
      }
      gradient.addColorStop(0, g.colors[0]);
      gradient.addColorStop(1, g.colors[1]);
      ctx.fillStyle = gradient;
    } else {
      ctx.fillStyle = format.fill || fallback;
    }
    ctx.fillRect(x, y, w, h);
  }

  function Chart(canvasId) {
    this.canvas = document.getElementById(canvasId);
    this.panel = {format : new Format()};
    this.title = new Title();
    this.footer = new Title();
    this.legend = {position : "right", visible : true, format : new Format()};
    this.axes = {left : new Axis(false), bottom : new Axis(true)};
    this.series = [];
    this.chartRect = null;
    var tools = [];
    this.tools = {
      items : tools,
      add : function(t) {
        tools.push(t);
        return t;
      }
    };
  }

  Chart.prototype.addSeries = function(s) {
    s.chart = this;
    this.series.push(s);
    return s;
  };

  Chart.prototype.fitAxes = function() {
    var left = this.axes.left, bottom = this.axes.bottom;
    var vmin = Infinity, vmax = -Infinity, xmin = Infinity, xmax = -Infinity;
    this.series.forEach(function(s) {
      if (s.isPie()) return;
      var r = s.valueRange();
      vmin = Math.min(vmin, r[0]);
      vmax = Math.max(vmax, r[1]);
      for (var i = 0; i < s.count(); i++) {
        xmin = Math.min(xmin, s.x(i));
        xmax = Math.max(xmax, s.x(i));
      }
      if (s.type === "Bar" || s.type === "HorizBar" || s.type === "Volume" || s.type === "Area" ||
          s.type === "HorizArea") {
        vmin = Math.min(vmin, 0);
        vmax = Math.max(vmax, 0);
      }
    });
    var horizontal = this.series.some(function(s) { return s.horizontal(); });
    var valueAxis = horizontal ? bottom : left, indexAxis = horizontal ? left : bottom;
    if (valueAxis.automatic && isFinite(vmin)) {
      valueAxis.min = vmin;
      valueAxis.max = vmax === vmin ? vmin + 1 : vmax;
    }
    if (indexAxis.automatic && isFinite(xmin)) {
      indexAxis.min = xmin - 0.5;
      indexAxis.max = xmax + 0.5;
    }
  };

  Chart.prototype.drawTitle = function(ctx, t, y, fromBottom) {
    if (!t.visible || !t.text) return 0;
    ctx.font = cssFont(t.format.font.style);
    ctx.fillStyle = t.format.font.fill;
    ctx.textAlign = "center";
    ctx.textBaseline = fromBottom ? "bottom" : "top";
    var lines = String(t.text).split("\n"), h = 0;
    var size = parseInt(t.format.font.style, 10) || 12;
    for (var i = 0; i < lines.length; i++) {
      var k = fromBottom ? lines.length - 1 - i : i;
      ctx.fillText(lines[k], this.canvas.width / 2, fromBottom ? y - h : y + h);
      h += size + 2;
    }
    return h;
  };

  Chart.prototype.legendItems = function() {
    // One series: its points, as the chart's legend lists them.
    if (this.series.length === 1) {
      var s = this.series[0], items = [];
      for (var i = 0; i < s.count(); i++) {
        var label = s.data.labels && s.data.labels[i] ? s.data.labels[i] : String(s.data.values[i]);
        items.push({text : label, color : s.color(i)});
      }
      return items;
    }
    return this.series.map(function(s) { return {text : s.title, color : s.color(0)}; });
  };

  Chart.prototype.drawLegend = function(ctx, r) {
    if (!this.legend.visible) return;
    var items = this.legendItems();
    if (!items.length) return;
    ctx.font = "11px sans-serif";
    var width = 0, line = 15;
    items.forEach(function(it) { width = Math.max(width, ctx.measureText(it.text).width); });
    var w = width + 30, h = items.length * line + 8, x, y;
    var p = this.legend.position;
    if (p === "left") {
      x = 4;
      y = r.top;
    } else if (p === "top") {
      x = (this.canvas.width - w) / 2;
      y = 4;
    } else if (p === "bottom") {
      x = (this.canvas.width - w) / 2;
      y = this.canvas.height - h - 4;
    } else {
      x = this.canvas.width - w - 8;
      y = r.top;
    }
    fillArea(ctx, this.legend.format, x, y, w, h, "#FFFFFF");
    ctx.strokeStyle = "#000000";
    ctx.lineWidth = 1;
    ctx.strokeRect(x + 0.5, y + 0.5, w, h);
    ctx.textAlign = "left";
    ctx.textBaseline = "middle";
    items.forEach(function(it, i) {
      var cy = y + 4 + i * line + line / 2;
      ctx.fillStyle = it.color;
      ctx.fillRect(x + 5, cy - 4, 12, 8);
      ctx.fillStyle = "#000000";
      ctx.fillText(it.text, x + 22, cy);
    });
  };

  Chart.prototype.layout = function(top, bottom) {
    if (this.chartRect) {
      var c = this.chartRect;
      return {left : c[0], top : c[1], right : c[2], bottom : c[3]};
    }
    var r = {left : 40, top : top + 8, right : this.canvas.width - 10, bottom : bottom - 24};
    if (this.legend.visible && this.legend.position === "right") r.right -= 110;
    if (this.legend.visible && this.legend.position === "left") r.left += 110;
    return r;
  };

  Chart.prototype.drawAxes = function(ctx, r) {
    if (this.series.length && this.series.every(function(s) { return s.isPie(); })) return;
    ctx.strokeStyle = "#000000";
    ctx.lineWidth = 1;
    ctx.strokeRect(r.left + 0.5, r.top + 0.5, r.right - r.left, r.bottom - r.top);
    ctx.font = "11px sans-serif";
    ctx.fillStyle = "#000000";
    var self = this;
    [this.axes.left, this.axes.bottom].forEach(function(axis) {
      if (!axis.visible) return;
      var steps = axis.horizontal ? 6 : 8, step = niceStep((axis.max - axis.min) / steps);
      for (var v = Math.ceil(axis.min / step) * step; v <= axis.max + step * 1e-9; v += step) {
        var p = Math.round(axis.pos(v, r)) + 0.5, text = String(+v.toPrecision(10));
        ctx.beginPath();
        if (axis.horizontal) {
          ctx.moveTo(p, r.bottom);
          ctx.lineTo(p, r.bottom + 4);
          ctx.textAlign = "center";
          ctx.textBaseline = "top";
          ctx.fillText(text, p, r.bottom + 6);
        } else {
          ctx.moveTo(r.left - 4, p);
          ctx.lineTo(r.left, p);
          ctx.textAlign = "right";
          ctx.textBaseline = "middle";
          ctx.fillText(text, r.left - 6, p);
        }
        ctx.stroke();
      }
    });
    void self;
  };

  function niceStep(raw) {
    if (!(raw > 0) || !isFinite(raw)) return 1;
    var power = Math.pow(10, Math.floor(Math.log(raw) / Math.LN10)), f = raw / power;
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * power;
  }

  // The point of value index i: [x, y] in pixels.
  function point(chart, s, i, r, value) {
    var v = value === undefined ? s.data.values[i] : value;
    return s.horizontal() ? [ chart.axes.bottom.pos(v, r), chart.axes.left.pos(s.x(i), r) ]
                          : [ chart.axes.bottom.pos(s.x(i), r), chart.axes.left.pos(v, r) ];
  }

  var Painters = {};

  Painters.Line = function(ctx, chart, s, r) {
    ctx.strokeStyle = s.color(0);
    ctx.lineWidth = s.format.stroke.size || 1;
    ctx.beginPath();
    var open = false;
    for (var i = 0; i < s.count(); i++) {
      if (s.data.values[i] === null) {
        open = false;
        continue;
      }
      var p = point(chart, s, i, r);
      if (open)
        ctx.lineTo(p[0], p[1]);
      else
        ctx.moveTo(p[0], p[1]);
      open = true;
    }
    ctx.stroke();
  };
  Painters.HorizLine = Painters.Line;

  Painters.Area = function(ctx, chart, s, r) {
    var base = s.horizontal() ? chart.axes.bottom.pos(Math.max(chart.axes.bottom.min, 0), r)
                              : chart.axes.left.pos(Math.max(chart.axes.left.min, 0), r);
    ctx.fillStyle = s.color(0);
    ctx.beginPath();
    var first = null, last = null;
    for (var i = 0; i < s.count(); i++) {
      if (s.data.values[i] === null) continue;
      var p = point(chart, s, i, r);
      if (!first) {
        first = p;
        ctx.moveTo(s.horizontal() ? base : p[0], s.horizontal() ? p[1] : base);
      }
      ctx.lineTo(p[0], p[1]);
      last = p;
    }
    if (last) ctx.lineTo(s.horizontal() ? base : last[0], s.horizontal() ? last[1] : base);
    ctx.closePath();
    ctx.fill();
    ctx.strokeStyle = "#000000";
    ctx.stroke();
  };
  Painters.HorizArea = Painters.Area;

  Painters.Bar = function(ctx, chart, s, r) {
    var bars = chart.series.filter(function(o) { return o.type === s.type; });
    var index = bars.indexOf(s), n = bars.length;
    var axis = s.horizontal() ? chart.axes.left : chart.axes.bottom;
    var slot = Math.abs(axis.pos(1, r) - axis.pos(0, r)) * 0.7, w = slot / n;
    var valueAxis = s.horizontal() ? chart.axes.bottom : chart.axes.left;
    var base = valueAxis.pos(Math.max(valueAxis.min, 0), r);
    for (var i = 0; i < s.count(); i++) {
      if (s.data.values[i] === null) continue;
      var p = point(chart, s, i, r), off = -slot / 2 + index * w;
      ctx.fillStyle = s.color(i);
      ctx.strokeStyle = "#000000";
      ctx.lineWidth = 1;
      if (s.horizontal()) {
        ctx.fillRect(Math.min(base, p[0]), p[1] + off, Math.abs(p[0] - base), w);
        ctx.strokeRect(Math.min(base, p[0]) + 0.5, p[1] + off + 0.5, Math.abs(p[0] - base), w);
      } else {
        ctx.fillRect(p[0] + off, Math.min(base, p[1]), w, Math.abs(base - p[1]));
        ctx.strokeRect(p[0] + off + 0.5, Math.min(base, p[1]) + 0.5, w, Math.abs(base - p[1]));
      }
    }
  };
  Painters.HorizBar = Painters.Bar;

  Painters.Volume = function(ctx, chart, s, r) {
    var base = chart.axes.left.pos(Math.max(chart.axes.left.min, 0), r);
    ctx.lineWidth = 1;
    for (var i = 0; i < s.count(); i++) {
      var p = point(chart, s, i, r);
      ctx.strokeStyle = s.color(i);
      ctx.beginPath();
      ctx.moveTo(p[0], base);
      ctx.lineTo(p[0], p[1]);
      ctx.stroke();
    }
  };

  Painters.Pie = function(ctx, chart, s, r) {
    var total = 0, i;
    for (i = 0; i < s.count(); i++)
      total += Math.abs(s.data.values[i] || 0);
    // The chart's own ellipse when the page knows it, else a circle in the rectangle.
    var box = s.circle || null;
    var cx = box ? (box[0] + box[2]) / 2 : (r.left + r.right) / 2;
    var cy = box ? (box[1] + box[3]) / 2 : (r.top + r.bottom) / 2;
    var radius = box ? (box[2] - box[0]) / 2
                     : Math.max(1, Math.min(r.right - r.left, r.bottom - r.top) / 2 - 4);
    var ry = box ? (box[3] - box[1]) / 2 : radius;
    var angle = 0;
    for (i = 0; i < s.count() && total > 0; i++) {
      var sweep = Math.abs(s.data.values[i] || 0) / total * 2 * Math.PI;
      ctx.beginPath();
      ctx.moveTo(cx, cy);
      ctx.ellipse(cx, cy, radius, ry, 0, -angle, -(angle + sweep), true);
      ctx.closePath();
      ctx.fillStyle = s.color(i);
      ctx.fill();
      ctx.strokeStyle = "#000000";
      ctx.stroke();
      if (s.marks.visible) {
        var m = angle + sweep / 2,
            label = s.data.labels ? s.data.labels[i] : String(s.data.values[i]);
        ctx.fillStyle = "#000000";
        ctx.font = "11px sans-serif";
        ctx.textAlign = "center";
        ctx.fillText(label, cx + Math.cos(m) * (radius + 12), cy - Math.sin(m) * (ry + 12));
      }
      angle += sweep;
    }
    if (s.type === "Donut") {
      ctx.beginPath();
      ctx.ellipse(cx, cy, radius / 2, ry / 2, 0, 0, 2 * Math.PI);
      ctx.fillStyle = chart.panel.format.fill || "#FFFFFF";
      ctx.fill();
      ctx.stroke();
    }
  };
  Painters.Donut = Painters.Pie;

  Painters.Bubble = function(ctx, chart, s, r) {
    var radii = s.data.radius || [];
    var scale = Math.abs(chart.axes.left.pos(1, r) - chart.axes.left.pos(0, r));
    for (var i = 0; i < s.count(); i++) {
      var p = point(chart, s, i, r);
      ctx.beginPath();
      ctx.arc(p[0], p[1], Math.max(1, (radii[i] || 1) * scale), 0, 2 * Math.PI);
      ctx.fillStyle = s.color(i);
      ctx.fill();
      ctx.strokeStyle = "#000000";
      ctx.stroke();
    }
  };

  Painters.Candle = function(ctx, chart, s, r) {
    var d = s.data, w = Math.abs(chart.axes.bottom.pos(1, r) - chart.axes.bottom.pos(0, r)) * 0.4;
    for (var i = 0; i < s.count(); i++) {
      var open = d.open ? d.open[i] : d.values[i], close = d.close ? d.close[i] : d.values[i];
      var high = d.high ? d.high[i] : Math.max(open, close),
          low = d.low ? d.low[i] : Math.min(open, close);
      var x = chart.axes.bottom.pos(s.x(i), r),
          pos = function(v) { return chart.axes.left.pos(v, r); };
      ctx.strokeStyle = "#000000";
      ctx.beginPath();
      ctx.moveTo(x, pos(high));
      ctx.lineTo(x, pos(low));
      ctx.stroke();
      ctx.fillStyle = close >= open ? "#FFFFFF" : "#FF0000";
      ctx.fillRect(x - w / 2, Math.min(pos(open), pos(close)), w,
                   Math.abs(pos(open) - pos(close)) || 1);
      ctx.strokeRect(x - w / 2, Math.min(pos(open), pos(close)), w,
                     Math.abs(pos(open) - pos(close)) || 1);
    }
  };

  Painters.Gantt = function(ctx, chart, s, r) {
    var ends = s.data.end || [];
    for (var i = 0; i < s.count(); i++) {
      var y = chart.axes.left.pos(s.data.values[i], r);
      var x0 = chart.axes.bottom.pos(s.x(i), r), x1 = chart.axes.bottom.pos(ends[i] || s.x(i), r);
      ctx.fillStyle = s.color(i);
      ctx.fillRect(Math.min(x0, x1), y - 5, Math.abs(x1 - x0), 10);
      ctx.strokeStyle = "#000000";
      ctx.strokeRect(Math.min(x0, x1), y - 5, Math.abs(x1 - x0), 10);
    }
  };

  Chart.prototype.drawMarks = function(ctx, s, r) {
    if (!s.marks.visible || s.isPie()) return;
    ctx.font = "11px sans-serif";
    ctx.textAlign = "center";
    ctx.textBaseline = "bottom";
    for (var i = 0; i < s.count(); i++) {
      if (s.data.values[i] === null) continue;
      var p = point(this, s, i, r);
      var text = s.data.labels && s.data.labels[i] ? s.data.labels[i] : String(s.data.values[i]);
      var w = ctx.measureText(text).width + 6;
      ctx.fillStyle = "#FFFFE1";
      ctx.fillRect(p[0] - w / 2, p[1] - 22, w, 16);
      ctx.strokeStyle = "#000000";
      ctx.strokeRect(p[0] - w / 2 + 0.5, p[1] - 21.5, w, 16);
      ctx.fillStyle = "#000000";
      ctx.fillText(text, p[0], p[1] - 8);
    }
  };

  Chart.prototype.draw = function() {
    var ctx = this.canvas.getContext("2d"), W = this.canvas.width, H = this.canvas.height;
    ctx.clearRect(0, 0, W, H);
    fillArea(ctx, this.panel.format, 0, 0, W, H, "#FFFFFF");
    var top = 4 + this.drawTitle(ctx, this.title, 4, false);
    var bottom = H - 4 - this.drawTitle(ctx, this.footer, H - 4, true);
    this.fitAxes();
    var r = this.layout(top, bottom), self = this;
    this.drawAxes(ctx, r);
    this.series.forEach(function(s) {
      var paint = Painters[s.type] || Kel.extraPainters[s.type];
      ctx.save();
      if (paint) paint(ctx, self, s, r);
      ctx.restore();
      self.drawMarks(ctx, s, r);
    });
    this.drawLegend(ctx, r);
    this.tools.items.forEach(function(t) {
      if (t.draw) t.draw(ctx);
    });
  };

  return {
    Chart : Chart,
    Format : Format,
    Palette : Palette,
    cssFont : cssFont,
    extraPainters : {},
    Line : function() { return new Series("Line"); },
    HorizLine : function() { return new Series("HorizLine"); },
    Area : function() { return new Series("Area"); },
    HorizArea : function() { return new Series("HorizArea"); },
    Bar : function() { return new Series("Bar"); },
    HorizBar : function() { return new Series("HorizBar"); },
    Pie : function() { return new Series("Pie"); },
    Donut : function() { return new Series("Donut"); },
    Bubble : function() { return new Series("Bubble"); },
    Candle : function() { return new Series("Candle"); },
    Volume : function() { return new Series("Volume"); },
    Gantt : function() { return new Series("Gantt"); },
    CircularGauge : function() { return new Series("CircularGauge"); }
  };
})();
