// Plotiva Office page charts, extras: the annotation tool and the circular gauge.
// Loaded after plotiva.js.
(function(Kel) {
"use strict";

// A box of text at a position on the chart.
function Annotation(chart) {
  this.chart = chart;
  this.text = "";
  this.position = {x : 10, y : 10};
  this.format = new Kel.Format();
}
Annotation.prototype.draw = function(ctx) {
  var lines = String(this.text).split("\n");
  var size = parseInt(this.format.font.style, 10) || 12;
  ctx.font = Kel.cssFont(this.format.font.style);
  var width = 0;
  lines.forEach(function(l) { width = Math.max(width, ctx.measureText(l).width); });
  var x = this.position.x, y = this.position.y, w = width + 12, h = lines.length * (size + 4) + 8;
  ctx.fillStyle = this.format.fill || "#FFFFFF";
  ctx.fillRect(x, y, w, h);
  ctx.strokeStyle = this.format.stroke.color;
  ctx.lineWidth = 1;
  ctx.strokeRect(x + 0.5, y + 0.5, w, h);
  ctx.fillStyle = this.format.font.fill;
  ctx.textAlign = "left";
  ctx.textBaseline = "top";
  lines.forEach(function(l, i) { ctx.fillText(l, x + 6, y + 4 + i * (size + 4)); });
};
Kel.Annotation = Annotation;

// A dial over 270 degrees with a needle at the first value.
Kel.extraPainters.CircularGauge = function(ctx, chart, s, r) {
  var cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  var radius = Math.max(1, Math.min(r.right - r.left, r.bottom - r.top) / 2 - 6);
  var min = s.data.min ? s.data.min[0] : 0, max = s.data.max ? s.data.max[0] : 100;
  var value = s.data.values.length ? s.data.values[0] : min;
  var start = 0.75 * Math.PI, sweep = 1.5 * Math.PI;
  ctx.beginPath();
  ctx.arc(cx, cy, radius, 0, 2 * Math.PI);
  ctx.fillStyle = s.format.fill || "#FFFFFF";
  ctx.fill();
  ctx.strokeStyle = "#000000";
  ctx.stroke();
  for (var k = 0; k <= 10; k++) {
    var a = start + sweep * k / 10;
    ctx.beginPath();
    ctx.moveTo(cx + Math.cos(a) * radius * 0.85, cy + Math.sin(a) * radius * 0.85);
    ctx.lineTo(cx + Math.cos(a) * radius * 0.95, cy + Math.sin(a) * radius * 0.95);
    ctx.stroke();
  }
  var t = Math.max(0, Math.min(1, (value - min) / ((max - min) || 1)));
  var n = start + sweep * t;
  ctx.beginPath();
  ctx.moveTo(cx, cy);
  ctx.lineTo(cx + Math.cos(n) * radius * 0.8, cy + Math.sin(n) * radius * 0.8);
  ctx.lineWidth = 3;
  ctx.strokeStyle = "#C00000";
  ctx.stroke();
};
})(Kel);
