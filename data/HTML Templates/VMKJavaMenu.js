// Tree View #1: the index menu drawn as a tree with connecting lines. Each index column is a
// branch, each of its values a folder, each photo a page opened in the photo frame. Reads
// vmkPhotos, vmkIndex and vmkMinimal from the pages' data script.

function vmkImage(file, alt) {
  var image = document.createElement("img");
  image.src = file;
  image.alt = alt;
  image.width = 19;
  image.height = 16;
  image.className = "icon";
  return image;
}

// The connector before a node: which of the plus, minus or join pictures, by its place.
function vmkConnector(kind, first, last, root) {
  if (root && first && last) return "VMK" + kind + "only.gif";
  if (root && first) return "VMK" + kind + "top.gif";
  if (last) return "VMK" + kind + "bottom.gif";
  return "VMK" + kind + ".gif";
}

// The lines of the levels above: a line where that level goes on below, else blank.
function vmkIndent(row, lines) {
  for (var i = 0; i < lines.length; i++)
    row.appendChild(vmkImage(lines[i] ? "VMKline.gif" : "VMKblank.gif", ""));
}

function vmkFolder(parent, label, children, lines, first, last, root) {
  var row = document.createElement("div");
  row.className = "node";
  vmkIndent(row, lines);
  var toggle = vmkImage(vmkConnector("plus", first, last, root), "Open");
  var folder = vmkImage("VMKfolderclosed.gif", "");
  var text = document.createElement("span");
  text.className = "folder";
  text.appendChild(document.createTextNode(label));
  row.appendChild(toggle);
  row.appendChild(folder);
  row.appendChild(text);
  parent.appendChild(row);
  var box = document.createElement("div");
  box.style.display = "none";
  parent.appendChild(box);
  var open = function () {
    var opening = box.style.display == "none";
    box.style.display = opening ? "block" : "none";
    toggle.src = vmkConnector(opening ? "minus" : "plus", first, last, root);
    toggle.alt = opening ? "Close" : "Open";
    folder.src = opening ? "VMKfolderopen.gif" : "VMKfolderclosed.gif";
  };
  toggle.onclick = open;
  text.onclick = open;
  return {box: box, lines: lines.concat([!last]), row: row, open: open};
}

function vmkLeaf(parent, photo, lines, last) {
  var row = document.createElement("div");
  row.className = "node";
  vmkIndent(row, lines);
  row.appendChild(vmkImage(last ? "VMKjoinbottom.gif" : "VMKjoin.gif", ""));
  row.appendChild(vmkImage("VMKdoc.gif", ""));
  var link = document.createElement("a");
  link.href = photo.page;
  link.target = "photo";
  link.title = photo.info;
  if (!vmkMinimal) {
    var thumb = document.createElement("img");
    thumb.src = photo.thumb;
    thumb.alt = photo.name;
    thumb.className = "thumb";
    link.appendChild(thumb);
  }
  link.appendChild(document.createTextNode(photo.name));
  row.appendChild(link);
  parent.appendChild(row);
}

function vmkDrawTree(id) {
  var tree = document.getElementById(id);
  var first = null;
  for (var c = 0; c < vmkIndex.length; c++) {
    var column = vmkIndex[c];
    var branch = vmkFolder(tree, column.column, column.values, [], c == 0,
                           c == vmkIndex.length - 1, true);
    branch.row.id = "column" + (c + 1); // where the control frame's links lead
    if (first == null) first = branch;
    for (var v = 0; v < column.values.length; v++) {
      var value = column.values[v];
      var lastValue = v == column.values.length - 1;
      var folder = vmkFolder(branch.box, value.value + " (" + value.photos.length + ")",
                             value.photos, branch.lines, v == 0, lastValue, false);
      for (var p = 0; p < value.photos.length; p++)
        vmkLeaf(folder.box, vmkPhotos[value.photos[p]], folder.lines,
                p == value.photos.length - 1);
    }
  }
  // The first branch starts open.
  if (first != null) first.open();
}
