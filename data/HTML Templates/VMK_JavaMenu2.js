// Tree View #2: the index menu as headings with folders. Each index column is a heading, each
// of its values a folder that opens on a click, each photo a page opened in the photo frame.
// Reads vmkPhotos, vmkIndex and vmkMinimal from the pages' data script.

function vmkIcon(file) {
  var image = document.createElement("img");
  image.src = file;
  image.alt = "";
  image.width = 19;
  image.height = 16;
  return image;
}

function vmkValueFolder(parent, value) {
  var row = document.createElement("div");
  row.className = "value";
  var toggle = vmkIcon("VMKplusonly.gif");
  var folder = vmkIcon("VMKfolderclosed.gif");
  var text = document.createElement("span");
  text.appendChild(document.createTextNode(value.value + " (" + value.photos.length + ")"));
  row.appendChild(toggle);
  row.appendChild(folder);
  row.appendChild(text);
  parent.appendChild(row);
  var box = document.createElement("div");
  box.style.display = "none";
  parent.appendChild(box);
  for (var p = 0; p < value.photos.length; p++) {
    var photo = vmkPhotos[value.photos[p]];
    var last = p == value.photos.length - 1;
    var leaf = document.createElement("div");
    leaf.className = "photo";
    leaf.appendChild(vmkIcon("VMKblank.gif"));
    leaf.appendChild(vmkIcon(last ? "VMKjoinbottom.gif" : p == 0 ? "VMKjointop.gif" : "VMKjoin.gif"));
    leaf.appendChild(vmkIcon("VMKdoc.gif"));
    var link = document.createElement("a");
    link.href = photo.page;
    link.target = "photo";
    link.title = photo.info;
    link.appendChild(document.createTextNode(photo.name));
    leaf.appendChild(link);
    if (!vmkMinimal) {
      var thumb = document.createElement("img");
      thumb.src = photo.thumb;
      thumb.alt = photo.name;
      thumb.className = "thumb";
      leaf.appendChild(thumb);
    }
    box.appendChild(leaf);
  }
  var open = function () {
    var opening = box.style.display == "none";
    box.style.display = opening ? "block" : "none";
    toggle.src = opening ? "VMKminusonly.gif" : "VMKplusonly.gif";
    folder.src = opening ? "VMKfolderopen.gif" : "VMKfolderclosed.gif";
  };
  toggle.onclick = open;
  text.onclick = open;
}

function vmkDrawMenu(id) {
  var menu = document.getElementById(id);
  for (var c = 0; c < vmkIndex.length; c++) {
    var heading = document.createElement("h3");
    heading.appendChild(document.createTextNode(vmkIndex[c].column));
    menu.appendChild(heading);
    for (var v = 0; v < vmkIndex[c].values.length; v++)
      vmkValueFolder(menu, vmkIndex[c].values[v]);
  }
}
